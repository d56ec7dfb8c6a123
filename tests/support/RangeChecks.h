#pragma once
// The checks of the tests that hand an operation values just outside and at the ends of the
// ranges its dialog takes: a value outside is refused with the dialog's message and leaves the
// level and the undo list as they were; a value at an end passes the check (the operation may
// still refuse it for the shape of the fixture, with its own message).

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

class C3dView;
class CFixtureEngine;

// Success when command (the operation as its command runs it, in an undo step of its own)
// returns false with message as the only message shown, the level's stored bytes as before and
// no undo step left.
::testing::AssertionResult RefusedWith(CFixtureEngine& engine,
                                       const std::function<bool(C3dView&)>& command,
                                       std::string_view message);

// Success when build (the operation without an undo step) is refused by no range message of
// the framework ("Please enter ..."): when it builds, undo and redo give back the exact bytes
// (UndoGivesBackExactBytes) and the level oracle holds on what it built; when it refuses for
// the fixture's shape, the level's stored bytes are as before.
::testing::AssertionResult TakenAtBound(CFixtureEngine& engine,
                                        const std::function<bool(C3dView&)>& build);
