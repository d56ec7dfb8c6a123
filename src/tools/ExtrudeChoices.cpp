/*
 * Works out the Extrude Surface dialog's decisions without touching its widgets.
 * ExtrudeDialogEnables sets which controls are enabled. ReadExtrudeField reads and range-checks
 * each field's text as it is typed. At OK, ExtrudeParamsFromDialog turns the dialog's values into
 * CExtrudeParams, and ExtrudeParamsRefusal gives the first message that rules them out, or
 * nothing.
 */
#include "tools/ExtrudeChoices.h"

#include <charconv>
#include <cmath>

namespace {

// True only for NewSector and NewSectorHidden; ConnectOpposite and KeepWithSector give false, so
// the shapes, indent and extra depths stay disabled for those two.
bool MakesNewSector(EExtrudeType type)
{
    return type == EExtrudeType::NewSector || type == EExtrudeType::NewSectorHidden;
}

}  // namespace

CExtrudeEnables ExtrudeDialogEnables(EExtrudeType type, bool allVertices, bool twoNodes)
{
    CExtrudeEnables enables;
    enables.depth = type != EExtrudeType::ConnectOpposite;
    enables.connectOpposite = twoNodes;
    enables.angles = twoNodes && type != EExtrudeType::KeepWithSector;
    enables.shapes = twoNodes && MakesNewSector(type);
    // The indent and the second and third depth rows are never both enabled: allVertices picks one
    // of them for the new-sector types, and the other types get neither.
    enables.indent = allVertices && MakesNewSector(type);
    enables.moreDepths = !allVertices && MakesNewSector(type);
    enables.firstVertex = !twoNodes;
    return enables;
}

std::string ExtrudeRangeText(const CExtrudeRange& range)
{
    return NumberRangeText(range);
}

std::optional<float> ReadExtrudeField(std::string_view text, const CExtrudeRange& range)
{
    // Blanks at either end and one leading '+' are stripped because std::from_chars skips no
    // whitespace and takes no '+' sign; " +2.5\t" reads as 2.5.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // ptr != end refuses trailing text such as "2.5x", and isfinite refuses the "inf" and "nan"
    // that from_chars accepts.
    if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    if (!range.Holds(value))
        return std::nullopt;
    return value;
}

CExtrudeParams ExtrudeParamsFromDialog(const CExtrudeDialogValues& values)
{
    CExtrudeParams params;
    params.m_depth = values.depth;
    params.m_indent = values.indent;
    params.m_upDownAngle = values.upDownAngle;
    params.m_leftRightAngle = values.leftRightAngle;
    params.m_type = values.type;
    params.m_depth2 = values.depth2;
    params.m_depth3 = values.depth3;
    // The first list's entry 0 is "All Vertices", so the minus 1 gives -1 for it and corner 2 for
    // selection 3; the other two lists have no such entry and are taken as they stand.
    params.m_vertex1 = values.firstSelection - 1;
    params.m_vertex2 = values.secondSelection;
    params.m_vertex3 = values.thirdSelection;
    params.m_shape = values.shape;
    params.m_indentAcross = true;
    params.m_indentAlong = true;
    return params;
}

bool ExtrudeVerticesDiffer(const CExtrudeParams& params)
{
    // With "All Vertices" the second and third selections are never used, so they may be equal.
    if (params.m_vertex1 == -1)
        return true;
    return params.m_vertex1 != params.m_vertex2 && params.m_vertex1 != params.m_vertex3 &&
           params.m_vertex2 != params.m_vertex3;
}

std::optional<std::string> ExtrudeParamsRefusal(const CExtrudeParams& params)
{
    const struct {
        float value;
        CExtrudeRange range;
    } fields[] = {
        {params.m_depth, kExtrudeDepthRange},
        {params.m_leftRightAngle, kExtrudeAngleRange},
        {params.m_upDownAngle, kExtrudeAngleRange},
        {params.m_indent, kExtrudeIndentRange},
    };
    // The fields are checked in the dialog's order, and the first one out of range gives the
    // message.
    for (const auto& field : fields)
        if (auto refusal = RangeRefusal(field.value, field.range))
            return refusal;
    // The extra depths matter only with a single first vertex, and they are checked against the
    // wider -100..100 range, which allows 0 and negative values.
    if (params.m_vertex1 >= 0) {
        for (const float depth : {params.m_depth2, params.m_depth3})
            if (auto refusal = RangeRefusal(depth, kExtrudeChosenDepthRange))
                return refusal;
    }
    if (!ExtrudeVerticesDiffer(params))
        return std::string(kDifferentVerticesText);
    return std::nullopt;
}
