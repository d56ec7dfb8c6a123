/*
 * Holds the Expand Surface dialog's rules and hands its values to the builders. Place maps each
 * field to a float or an int member of CExpandValues through member pointers, so reading, writing
 * and the whole-number test share one switch. Shapes, ranges and messages are worked out per field
 * from the surface's extents in a CExpandBox, and validation walks the fields in layout order,
 * reporting the first failure of the chosen shape. The command side reads the frame from the view,
 * shows a builder refusal before the dialog opens, checks the values against a freshly read frame
 * and then calls the builder of the chosen shape.
 */
#include "tools/ExpandCommand.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/FieldRange.h"
#include "framework/Indices.h"
#include "geometry/Tolerances.h"
#include "level/QzlSections.h"

#include <cmath>
#include <string>

namespace {

// Where a field's value lives in the values.
struct CFieldPlace {
    // For every listed field exactly one of the two pointers is set, and which one is set decides
    // whether the field is whole.
    float CExpandValues::*m_float = nullptr;
    int CExpandValues::*m_whole = nullptr;
};

CFieldPlace Place(EExpandField field)
{
    switch (field) {
    case EExpandField::Left:
        return {&CExpandValues::m_left};
    case EExpandField::Right:
        return {&CExpandValues::m_right};
    case EExpandField::Top:
        return {&CExpandValues::m_top};
    case EExpandField::Bottom:
        return {&CExpandValues::m_bottom};
    case EExpandField::Depth:
        return {&CExpandValues::m_depth};
    case EExpandField::CylinderHeight:
        return {&CExpandValues::m_cylinderHeight};
    case EExpandField::CylinderWidth:
        return {&CExpandValues::m_cylinderWidth};
    case EExpandField::CylinderSides:
        return {nullptr, &CExpandValues::m_cylinderSides};
    case EExpandField::CircleHeight:
        return {&CExpandValues::m_circleHeight};
    case EExpandField::CircleWidth:
        return {&CExpandValues::m_circleWidth};
    case EExpandField::CircleSides:
        return {nullptr, &CExpandValues::m_circleSides};
    }
    return {};
}

}  // namespace

CExpandValues ExpandDefaults(const CExpandBox& box)
{
    CExpandValues values;
    // The start sizes equal the surface's own extents, the least the ranges allow: m_upPlus 2 and
    // m_upMinus 1 give height 3.
    values.m_cylinderHeight = values.m_circleHeight = box.m_upPlus + box.m_upMinus;
    values.m_cylinderWidth = values.m_circleWidth = box.m_sideMinus + box.m_sidePlus;
    return values;
}

EExpandShape ExpandFieldShape(EExpandField field)
{
    switch (field) {
    case EExpandField::CylinderHeight:
    case EExpandField::CylinderWidth:
    case EExpandField::CylinderSides:
        return EExpandShape::Cylindrical;
    case EExpandField::CircleHeight:
    case EExpandField::CircleWidth:
    case EExpandField::CircleSides:
        return EExpandShape::Circular;
    default:
        // Left, Right, Top, Bottom and Depth all fall here, so only the rectangle uses the depth
        // field.
        return EExpandShape::Rectangular;
    }
}

bool ExpandFieldEnabled(EExpandField field, EExpandShape shape)
{
    return ExpandFieldShape(field) == shape;
}

bool ExpandFieldIsWhole(EExpandField field)
{
    return Place(field).m_whole != nullptr;
}

CExpandRange ExpandFieldRange(EExpandField field, const CExpandBox& box)
{
    const double largest = kExpandLargest;
    const double slack = kCoverSurfaceSlack;
    switch (field) {
    case EExpandField::Depth:
        return {0.01, largest, 0.0};
    case EExpandField::CylinderHeight:
    case EExpandField::CircleHeight:
        // The surface's own extent is the lower bound, so a prism or globe cannot be narrower than
        // the surface it covers; the slack lets a value just below that extent pass.
        return {static_cast<double>(box.m_upPlus + box.m_upMinus), largest, slack};
    case EExpandField::CylinderWidth:
    case EExpandField::CircleWidth:
        return {static_cast<double>(box.m_sideMinus + box.m_sidePlus), largest, slack};
    case EExpandField::CylinderSides:
        return {3.0, 24.0, 0.0};
    case EExpandField::CircleSides:
        return {6.0, 24.0, 0.0};
    default:
        return {0.0, largest, 0.0};
    }
}

bool ExpandValueInRange(EExpandField field, double value, const CExpandBox& box)
{
    // Infinity and NaN are refused, and a side count such as 5.5 fails the whole-number test
    // before the range is read.
    if (!std::isfinite(value) || (ExpandFieldIsWhole(field) && value != std::floor(value)))
        return false;
    const CExpandRange range = ExpandFieldRange(field, box);
    // Compared as the builders compare: in single precision.
    const auto padded = static_cast<float>(value) + static_cast<float>(range.m_slack);
    return padded >= static_cast<float>(range.m_low) && padded <= static_cast<float>(range.m_high);
}

std::string ExpandRangeText(EExpandField field, const CExpandBox& box)
{
    const CExpandRange range = ExpandFieldRange(field, box);
    if (ExpandFieldIsWhole(field))
        return IntegerRangeText({static_cast<int>(range.m_low), static_cast<int>(range.m_high)});
    return NumberRangeText(range.m_low, range.m_high);
}

std::optional<std::string> ExpandValuesRefusal(const CExpandValues& values, const CExpandBox& box)
{
    for (const EExpandField field : kExpandFields)
        if (ExpandFieldShape(field) == values.m_shape &&
            !ExpandValueInRange(field, ExpandFieldValue(values, field), box))
            return ExpandRangeText(field, box);
    return std::nullopt;
}

double ExpandFieldValue(const CExpandValues& values, EExpandField field)
{
    const CFieldPlace place = Place(field);
    // An int field widens to double exactly, so reading a side count and writing it back loses
    // nothing.
    return place.m_whole != nullptr ? values.*place.m_whole : values.*place.m_float;
}

void SetExpandFieldValue(CExpandValues& values, EExpandField field, double value)
{
    const CFieldPlace place = Place(field);
    if (place.m_whole != nullptr)
        values.*place.m_whole = static_cast<int>(value);
    else
        values.*place.m_float = static_cast<float>(value);
}

bool CanExpandSurface(const C3dView& view)
{
    const CSelection& selection = view.m_selection;
    // Exactly two picked nodes are needed here, while GetExpandFrame accepts more and uses only
    // the first two.
    return InRange(view.GetLevel().m_surfaces, selection.m_surface) &&
           selection.m_pickedNodes.size() == 2;
}

bool PrepareExpandSurface(C3dView& view, CExpandBox& box)
{
    CExpandFrame frame;
    std::string refusal;
    if (!GetExpandFrame(view, frame, refusal)) {
        // GetExpandFrame leaves the refusal empty when the selection's sector or surface index is
        // out of range, and then nothing is shown.
        if (!refusal.empty())
            view.GetHost().ShowMessage(refusal);
        return false;
    }
    box = frame.m_box;
    return true;
}

std::optional<std::string> ExpandSurfaceRefusal(const C3dView& view, const CExpandValues& values)
{
    // Without a frame the builder refuses with its own message.
    CExpandFrame frame;
    std::string noFrame;
    // The frame is read again from the level as it is now, not taken from the box
    // PrepareExpandSurface filled.
    if (!GetExpandFrame(view, frame, noFrame))
        return std::nullopt;
    return ExpandValuesRefusal(values, frame.m_box);
}

std::optional<CEditResult> BuildExpandSurface(C3dView& view, const CExpandValues& values)
{
    switch (values.m_shape) {
    case EExpandShape::Rectangular:
        return BuildExpandRect(view, values.m_depth, values.m_left, values.m_right, values.m_top,
                               values.m_bottom);
    case EExpandShape::Cylindrical:
        return BuildExpandCylinder(view, values.m_cylinderHeight, values.m_cylinderWidth,
                                   values.m_cylinderSides);
    case EExpandShape::Circular:
        return BuildExpandCircle(view, values.m_circleHeight, values.m_circleWidth,
                                 values.m_circleSides);
    }
    return std::nullopt;
}
