#pragma once
// Where a cut puts the corner it inserts into an edge it crosses. Every stored world vertex lies
// on a grid of 0.00001 (the rebuild rounds every corner to it, level/WorldVertex.h), and a corner
// rounded onto it lies off the line of its edge, and off the planes of the surfaces that meet
// there, by up to the grid's half step. A piece cut off near an edge or a corner, or a small one,
// has short sides and tips by far more across its sector than its corner lies off the plane, and
// the sector is no longer convex. So the crossing slides along the edge, by no more than
// kCrossingSlide (geometry/Tolerances.h) and clear of the edge's ends, to the place whose grid
// point lies nearest where it should.

#include "math/Vector3.h"

#include <functional>

// The grid point for the crossing of edge a-b at t (t from 0 at a to 1 at b): the crossing
// rounded to the grid when off() finds that kCrossingOnGrid or less off; else, of the grid points
// that the places within kCrossingSlide of it round to, the one off() finds least off, the
// nearest place first among equals, no place nearer an end than endPart (as a part of the edge),
// and t becomes the parameter of its place. The places lie every kCrossingSlideStep along the
// edge from its lower end (by x, then y, then z), so that cuts of the edge from either end come to
// the same point. off gives how far a point lies off where the corner should be: a crossing that
// must stay on a line or in a plane across the edge (where three surfaces meet) cannot slide.
[[nodiscard]] CVector3 StoredCrossing(const CVector3& a, const CVector3& b, float& t, float endPart,
                                      const std::function<double(const CVector3&)>& off);
