#pragma once
// What the builder sweeps share: the surfaces of a level with the points the runs pick on them,
// and the one run of an operation on one of them. A run takes a fresh level, runs the operation
// inside an undo step as the editor runs it, and either it refuses, and then the stored level
// bytes are exactly as before and no undo step is left, or it builds, and then the level oracle
// finds nothing and undo gives back the exact bytes (and redo the edited ones).

#include "level/QzlSections.h"
#include "math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFixtureEngine;
struct CSyntheticGame;

// A level of a sweep and the surfaces swept on it.
struct CSweepShape {
    const char* name;
    CQzlSections (*make)();
    // The surfaces swept: the first ones of each sector's list; the others are like them.
    std::size_t surfaces = SIZE_MAX;
};

// A surface and the points the runs pick on it.
struct CSweepSpot {
    int sector = 0;
    int surface = 0;
    bool portal = false;
    std::string name;  // "sector 0, surface 3 (wall portal)"
    std::vector<CVector3> corners;
    CVector3 centroid;
    CVector3 normal;
    CVector3 edgeMiddle;      // of the first edge, corner 0 to corner 1
    CVector3 along;           // unit, corner 0 to corner 1
    CVector3 inward;          // unit, square to the first edge, into the surface
    CVector3 towardsEdge;     // 0.1 from the centroid towards edgeMiddle
    CVector3 oppositeMiddle;  // the middle of the edge from corner n / 2 on
};

// The spots of the first perSector surfaces of each sector's list.
std::vector<CSweepSpot> SweepSpots(const CQzlSections& level, std::size_t perSector = SIZE_MAX);

struct CSweepTally {
    int built = 0;
    int refused = 0;
    int failed = 0;
};

struct CSweepRun {
    // What runs, for the failure texts: "<what> on <shape>, <spot>".
    std::string what;
    // The operation, run with the spot's sector and surface current and no current vertex; it
    // picks its own grid nodes (the undo step's rebuild empties them). False: refused.
    std::function<bool(CFixtureEngine&)> build;
    // A refusal without a message is no fault: the operation refuses some places silently, as
    // its command does.
    bool silentRefusal = false;
    // The game the engine has during the run (none: the empty one).
    CSyntheticGame* game = nullptr;
};

// Runs run on spot of a fresh level of shape (every sector built, as a document opens it) inside
// an undo step, and checks the outcome as above; a refusal must show a message unless the run
// allows it silently. Each fault is a test failure naming the run and is counted in
// tally.failed. Returns the messages the run showed.
std::vector<std::string> SweepRun(const CSweepShape& shape, const CSweepSpot& spot,
                                  const CSweepRun& run, CSweepTally& tally);
