/*
 * Holds how a geographic shape is drawn as three containers, registered with the composite in the
 * order colour, line width, opacity. The copy constructor registers the new object's own members
 * before copying values, and loading keeps the line width within the dialog's range.
 */
#include "movarin/sections/GeoDataShapeSetting.h"

#include <algorithm>

namespace varnel {

GeoDataShapeSetting::GeoDataShapeSetting(int opacityPercent)
    : CompositeContainer({&color, &lineWidth, &opacity})
{
    opacity = opacityPercent;
}

GeoDataShapeSetting::GeoDataShapeSetting(const GeoDataShapeSetting& other)
    : GeoDataShapeSetting(other.opacity.percent())
{
    copyValue(other);
}

GeoDataShapeSetting& GeoDataShapeSetting::operator=(const GeoDataShapeSetting& other)
{
    copyValue(other);
    return *this;
}

GeoDataShapeSetting::~GeoDataShapeSetting() = default;

void GeoDataShapeSetting::load(const QDomElement& element)
{
    CompositeContainer::load(element);
    // For example, a loaded width of 40 becomes 15, and 0 becomes 1.
    lineWidth = std::clamp(lineWidth.value(), MIN_LINE_WIDTH, MAX_LINE_WIDTH);
}

} // namespace varnel
