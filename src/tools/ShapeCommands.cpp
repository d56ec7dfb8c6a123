/*
 * Two commands that build a raised shape in the view through RunBuild: one builds a column, the
 * other raises a pyramid.
 */
#include "tools/ShapeCommands.h"

#include "tools/Column.h"
#include "tools/FinishBuild.h"
#include "tools/Pyramid.h"

bool RunCreateColumnCommand(C3dView& view, const CRaisedShape& shape)
{
    return RunBuild(view, [&] { return BuildColumn(view, shape); });
}

bool RunCreatePyramidCommand(C3dView& view, const CRaisedShape& shape)
{
    return RunBuild(view, [&] { return EditOf(RaisePyramid(view, shape)); });
}
