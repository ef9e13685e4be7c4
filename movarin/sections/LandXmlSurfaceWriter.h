#pragma once

class QXmlStreamWriter;

namespace tin::core {
class Tin;
} // namespace tin::core

namespace varnel {

/// The `Definition` of a LandXML surface, written so that what a reader gets back is a
/// TIN at the written precision (3 decimals), whatever the TIN in memory holds: clockwise
/// triangles, vertices a fraction of a millimetre apart, slivers.
///
/// - `Pnts`: the triangles' corners numbered from 1 in order of first use over the triangle
///   set (each triangle's corners in order), a `P` "y x z" (fixed) per number. Corners whose
///   written texts are the same are one point: the first takes the number, the others share
///   it, so no two `P` hold the same "y x z". Corners at one plan position with different
///   written heights (a surface standing above the ground at its outline) stay apart.
/// - `Faces`: an `F` per triangle in the same order, its corners turned to run
///   counter-clockwise in plan as written, with x the easting (the second number of a `P`) and
///   y the northing (the first). Orientation and area come exactly from the written
///   thousandths, not from the doubles, so a reader that takes the file's numbers sees the
///   same. A triangle whose written plan area is zero (two corners one point, three in a
///   line, a wall standing on one plan line) is left out.
///
/// A TIN without a triangle of written plan area gets no `Definition` (the schema asks for a
/// face or more). The only change to the TIN: every corner takes its `P`'s number as its id.
///
/// The points and faces go to the writer's device as bytes, indented as the writer formats a
/// surface inside `Surfaces`; the writer must write to a device, and its open element is the
/// `Surface`. Throws `common::exception::RuntimeException` naming the value when a
/// coordinate is not finite or lies 10^15 m or more from the origin (its thousandths, and the
/// differences of two, would not fit 64 bits), and when the device takes fewer bytes than
/// given.
///
/// Cost: linear in the triangles; while the surface is written, up to about 120 bytes per
/// point (the table of written points) and 12 per triangle (its corners as met).
class LandXmlSurfaceWriter {
public:
    /// Writes the `Definition` of `tin` (`surfType` "TIN", then `Pnts` and `Faces`).
    static void write(QXmlStreamWriter* writer, const tin::core::Tin& tin);

    LandXmlSurfaceWriter() = delete;
};

} // namespace varnel
