/*
 * Turns the first two picked grid nodes and the current surface into a conveyor cog.
 * ConveyorCogValues formats its direction, speed and surface, and AddConveyorBelt appends the cog,
 * lists its script and clears the picks.
 */
#include "tools/ConveyorBelt.h"

#include "engine/C3dView.h"
#include "engine/EngineHost.h"
#include "framework/CFormat.h"
#include "framework/Indices.h"
#include "geometry/Tolerances.h"
#include "level/QzlCog.h"
#include "level/QzlSections.h"
#include "tools/BuilderSteps.h"

#include <memory>

namespace {

constexpr int kTrailingValues = 7;

}  // namespace

std::optional<std::vector<std::string>> ConveyorCogValues(const CVector3& p0, const CVector3& p1,
                                                          int surface)
{
    const CVector3 delta = p1 - p0;
    const float length = VectorLength(delta);
    // The negated comparison also refuses a NaN length, so the division below only runs with a
    // length of at least kCoincidentDistance.
    if (!(length >= kCoincidentDistance))
        return std::nullopt;
    const CVector3 d = delta / length;
    std::vector<std::string> values;
    // y and z swap places in the text: d = (0.6, 0.8, 0) is written "(0.6/0.0/0.8)".
    values.push_back(FormatC("(%.1f/%.1f/%.1f)", static_cast<double>(d.x), static_cast<double>(d.z),
                             static_cast<double>(d.y)));
    values.push_back(FormatC("%.0f", 1.0));
    values.push_back(FormatC("%d", surface));
    // Seven "-1" after direction, speed and surface make the ten values.
    values.insert(values.end(), kTrailingValues, "-1");
    return values;
}

std::optional<CEditResult> AddConveyorBelt(C3dView& view)
{
    CQzlSections& level = view.GetLevel();
    const int surface = view.m_selection.m_surface;
    const std::vector<CVector3>& nodes = view.m_selection.m_pickedNodes;
    if (!InRange(level.m_surfaces, surface) || nodes.size() < 2)
        return std::nullopt;
    auto values = ConveyorCogValues(nodes[0], nodes[1], surface);
    if (!values) {
        view.GetHost().ShowMessage(kConveyorSameNodesText);
        return std::nullopt;
    }
    auto cog = std::make_unique<CQzlCog>(std::string(kConveyorCogScript));
    cog->m_values = std::move(*values);
    level.m_cogs.push_back(std::move(cog));
    AddCogScriptName(level, kConveyorCogScript);

    // The picks are cleared only once the cog is in the level; shrink_to_fit also lets their
    // storage go.
    view.m_markers.clear();
    view.m_selection.m_pickedNodes.clear();
    view.m_selection.m_pickedNodes.shrink_to_fit();
    view.GetHost().RequestFrame(true);
    CEditResult result;
    result.m_gridOff = true;
    return result;
}
