#pragma once
// The distances the construction builders decide by, each named for what it decides. Two of
// them may hold the same number and still mean different things; a builder uses the one that
// says what it asks. (The geometric tests' own tolerance, kTolerance, is in Predicates.h.)

// ---- Points ----

// Two points of a shape closer than this are the same point: corners matched against the
// footprint, a template's corners or a wedge's outline, an end surface that touches the surface.
inline constexpr float kSamePointDistance = 0.001f;
// Two points closer than this are one point where a builder compares points it computed from the
// same corners (the finer match): no direction between them, a cut end on a corner.
inline constexpr float kCoincidentDistance = 0.0001f;
// Two unit normals closer than this face the same way (or, against the negated one, opposite
// ways).
inline constexpr float kSameNormal = 0.0001f;
// Two unit normals whose sum is shorter than this face each other: an end surface lying on the
// opposite surface it was extruded to.
inline constexpr float kFacingNormals = 0.001f;
// A point may lie this far outside a sector's surfaces and still be inside it: a layer's top
// corners.
inline constexpr float kInsideMargin = 0.0001f;
// A column's top corner may lie this far outside the sector and still be capped.
inline constexpr float kCapOutsideSlack = 0.01f;
// The point a builder puts a thing at may lie this far outside the sector that holds it.
inline constexpr float kHolderOutsideSlack = 0.001f;
// A face whose area is no more than this has none.
inline constexpr float kNoAreaSize = 0.00001f;
// A point this close to a cut plane lies on it.
inline constexpr float kOnCutPlaneDistance = 0.005f;
// A crossing this close to the end of an edge is that end: the edge is not cut there.
inline constexpr float kAtEdgeEndDistance = 0.005f;

// ---- Corners a cut inserts (geometry/EdgeCrossing.h) ----

// A crossing may slide this far along its edge, by steps of kCrossingSlideStep, to a place whose
// point of the stored grid lies nearer where the corner should be.
inline constexpr float kCrossingSlide = 0.00006f;
inline constexpr float kCrossingSlideStep = 0.000001f;
// A grid point this near where the corner should be is there: the crossing slides no further.
inline constexpr double kCrossingOnGrid = 1e-7;

// ---- Edges two surfaces share (the merges and the Merge dialog's list) ----

// The ends of two surfaces' edges closer than this are the same point of a shared edge to a
// merge.
inline constexpr float kMergeEdgeEndDistance = 0.01f;
// The ends of two surfaces' edges closer than this are the same point of a shared edge to the
// exact edge match of the Merge dialog.
inline constexpr float kExactEdgeEndDistance = 0.002f;
// Two unit normals of surfaces sharing an edge closer than this face the same way.
inline constexpr float kMergeNormalDistance = 0.01f;
// An edge overlaps another when both ends' parameters along it lie this much or less beyond 0
// and 1.
inline constexpr float kEdgeOverlapSlack = 0.0002f;
// A side of a split polygon crosses an edge when the crossing lies this much or less beyond the
// side's ends (as a fraction of the side).
inline constexpr float kPolygonSideSlack = 0.0001f;
// A side of a split polygon runs along its first side when their unit directions differ by less
// than this.
inline constexpr float kAlongFirstSideDistance = 0.1f;

// ---- Test points and segments ----

// A test point is set this far off a surface, an edge or a corner to learn what lies on that
// side of it: the sector that holds it, the wall a short segment across an edge crosses.
inline constexpr float kProbeOffset = 0.001f;
// A segment cast from a surface along its normal starts this far off it, so that it does not
// meet the surface it starts on.
inline constexpr float kCastStartOffset = 0.002f;
// A segment that looks for a surface at a known distance reaches this much beyond it.
inline constexpr float kFindReach = 0.002f;
// A segment that checks that nothing stands within a height reaches this much beyond the height.
inline constexpr float kClearanceReach = 0.02f;

// ---- Built solids (in double) ----

// Points of a built solid closer than this are one point.
inline constexpr double kSolidSamePoint = 1e-4;
// A point this close to a face's plane lies on it: the convexity of a solid and points on its
// edges.
inline constexpr double kSolidOnPlane = 1e-4;
// A line runs through a part only over more than this length, and a thing lifted into the part
// stays this far below the part's top.
inline constexpr double kLineThroughPart = 1e-4;
// A face of a built solid whose normal sum (twice its area) is shorter than this has no
// direction.
inline constexpr double kSolidNoNormal = 1e-12;
// A line whose direction has less than this along a plane's unit normal runs along the plane.
inline constexpr double kAlongPlaneDot = 1e-9;

// ---- Parts of edges and segments ----

// A point on a neighbour's edge lies along an edge when its parameter there (0 and 1 at the
// edge's ends) lies strictly between these two.
inline constexpr float kAlongEdgeLow = -0.001f;
inline constexpr float kAlongEdgeHigh = 1.001f;
// Two edges on one line lie on each other when they share more than this part of an edge's
// length.
inline constexpr float kSharedEdgePart = 0.001f;
// A crossing this far beyond either end of a segment, as a part of its length, still crosses it.
inline constexpr float kSegmentEndSlack = 1e-4f;
// Two grid nodes give a direction in a surface's plane when their distance across its normal is
// more than this part of their distance.
inline constexpr float kLeastInPlanePart = 0.001f;

// ---- Shapes a builder makes ----

// A box built out of a surface is larger than this along each of its axes.
inline constexpr float kLeastBoxSize = 0.0001f;
// The face a prism or globe turns against a surface covers the surface when its height along
// one axis, with this added, reaches the surface's extent on that axis.
inline constexpr float kCoverSurfaceSlack = 0.0001f;
// A step of a flight of stairs keeps more than this of the surface's height in common with the
// step before it.
inline constexpr float kLeastStepOverlap = 0.005f;
// A layer's top stays this far below the solid surface above it.
inline constexpr float kLayerTopClearance = 0.001f;
// Two unit normals whose dot product is more than this face about the same way: the door's slot
// face found among the door sector's surfaces.
inline constexpr float kAboutSameDirectionDot = 0.99f;
