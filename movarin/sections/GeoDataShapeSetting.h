#pragma once

#include <guimisc/xml/ColorContainer.h>
#include <guimisc/xml/CompositeContainer.h>
#include <guimisc/xml/IntContainer.h>
#include <guimisc/xml/OpacityContainer.h>

namespace varnel {

/// How a polygon or polyline of the geographic data is drawn, stored as attributes of its
/// element: "color" (black), "lineWidth" in pixels (1) and the opacity of the fill or line
/// as a percentage ("opacity"). Copies copy the three values. A loaded line width outside
/// `MIN_LINE_WIDTH` to `MAX_LINE_WIDTH` (the range the setting dialog offers) becomes the
/// nearer end: a pen a crafted file makes millions of pixels wide would take the paint's
/// memory.
class GeoDataShapeSetting : public guimisc::xml::CompositeContainer {
public:
    static constexpr int MIN_LINE_WIDTH = 1;
    static constexpr int MAX_LINE_WIDTH = 15;

    GeoDataShapeSetting(const GeoDataShapeSetting& other);
    GeoDataShapeSetting& operator=(const GeoDataShapeSetting& other);
    ~GeoDataShapeSetting() override;

    void load(const QDomElement& element) override;

    guimisc::xml::ColorContainer color{QStringLiteral("color"), Qt::black};
    guimisc::xml::IntContainer lineWidth{QStringLiteral("lineWidth"), 1};
    guimisc::xml::OpacityContainer opacity;

protected:
    /// Starts with the opacity `opacityPercent`.
    explicit GeoDataShapeSetting(int opacityPercent);
};

} // namespace varnel
