/*
 * Decides, without any widgets, what the Create Door and Create Elevator dialogs offer and allow.
 * Template names pass case-sensitive substring tests, and the door test also checks an exact-match
 * exclusion list. OfferedTemplates takes either test as a function pointer and returns list
 * positions. The preview model is cut out of a template's parameter text, and the dialogs' control
 * values become enable flags and builder parameters, with no state kept between calls.
 */
#include "tools/DoorDialogRules.h"

#include "level/QzlTemplate.h"

#include <algorithm>

namespace {

// Door models that only go with doors: frames, fittings, switches and the pieces a broken door
// leaves.
constexpr const char* kDoorExclusionList[] = {
    "doorframe",   "doorway",    "doorjamb",  "doorsill",  "doorstep",   "doormat",
    "doorknob",    "doorhandle", "doorhinge", "doorlock",  "doorbolt",   "doorchain",
    "doorbell",    "doorstop",   "doorsign",  "doorplate", "doorlamp",   "doorlight",
    "doorswitch",  "doorbutton", "doorpanel", "doorshard", "+doorchunk", "+doordebris",
    "+doorsparks", "+doorsmoke",
};
// Pins the list's length, so adding or removing an entry without changing this count stops the
// build.
static_assert(std::size(kDoorExclusionList) == 26);

// The elevator models that are no elevators.
constexpr std::string_view kElevatorExclusion = "switch";

bool Holds(std::string_view name, std::string_view part)
{
    return name.find(part) != std::string_view::npos;
}

// Strictly positive on every axis; a NaN extent also fails, since every comparison with NaN is
// false.
bool ModelHasSize(float x, float y, float z)
{
    return x > 0.0f && y > 0.0f && z > 0.0f;
}

}  // namespace

std::span<const char* const> DoorExclusions()
{
    return kDoorExclusionList;
}

bool IsDoorTemplateName(std::string_view name)
{
    // Either test admits a name: "14dgate" passes without "door", and "backdoor" passes without
    // the prefix.
    if (!Holds(name, "door") && !name.starts_with("14d"))
        return false;
    // Exclusions match whole names only, so "doorframe" is refused while "doorframe2" is offered.
    return std::none_of(std::begin(kDoorExclusionList), std::end(kDoorExclusionList),
                        [name](const char* excluded) { return name == excluded; });
}

bool IsElevatorTemplateName(std::string_view name)
{
    // The exclusion is a substring too, so "liftswitch" and "elevswitch_b" are both refused; Holds
    // is case-sensitive, so "Liftgate" fails the "lift" test.
    return (Holds(name, "elev") || Holds(name, "lift")) && !Holds(name, kElevatorExclusion);
}

std::string NoDoorTemplateText(std::string_view templateFile)
{
    return "No door template: the list shows the templates of \"" + std::string(templateFile) +
           "\" whose names contain \"door\" or begin with \"14d\".";
}

std::string NoElevatorTemplateText(std::string_view templateFile)
{
    return "No elevator template: the list shows the templates of \"" + std::string(templateFile) +
           "\" whose names contain \"elev\" or \"lift\" and not \"" +
           std::string(kElevatorExclusion) + "\".";
}

std::vector<int> OfferedTemplates(const std::vector<std::unique_ptr<CQzlTemplate>>& templates,
                                  bool (*isOffered)(std::string_view name))
{
    std::vector<int> offered;
    // Positions count every entry of the full list, null ones included, so entry 3 is reported as
    // 3 even when entry 1 is null and skipped.
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (templates[i] != nullptr && isOffered(templates[i]->m_name))
            offered.push_back(static_cast<int>(i));
    return offered;
}

std::string TemplatePreviewModel(std::string_view params)
{
    constexpr std::string_view key = "model3d=";
    // Example: "model3d=gate.3do scale=2" yields "gate.3do"; without the key, the whole parameter
    // text comes back unchanged.
    const std::size_t at = params.find(key);
    if (at == std::string_view::npos)
        return std::string(params);
    const std::string_view value = params.substr(at + key.size());
    // With no blank or tab after the value, find_first_of gives npos and substr keeps the rest of
    // the text.
    return std::string(value.substr(0, value.find_first_of(" \t")));
}

CDoorDialogEnables DoorDialogEnables(const CDoorDialogValues& values)
{
    CDoorDialogEnables e;
    e.m_frontDepth = values.m_frontSunken;
    e.m_connect = values.m_backSunken;
    // The back depth edit is active only with back Sunken on and connect off; the front side is
    // independent of both.
    e.m_backDepth = values.m_backSunken && !values.m_connect;
    e.m_ok = ModelHasSize(values.m_x, values.m_y, values.m_z);
    return e;
}

CDoorParams DoorParamsFromDialog(const CDoorDialogValues& values)
{
    CDoorParams p;
    p.m_template = values.m_template;
    p.m_width = values.m_x;
    p.m_height = values.m_y;
    p.m_thickness = values.m_z;
    // An unchecked Sunken sends depth 0 whatever the edit holds: front Sunken off with 0.05 in the
    // edit gives m_frontDepth 0.
    p.m_frontDepth = values.m_frontSunken ? values.m_frontDepth : 0.0f;
    p.m_backDepth = values.m_backSunken ? values.m_backDepth : 0.0f;
    p.m_connect = values.m_backSunken && values.m_connect;
    p.m_direction = values.m_direction;
    return p;
}

CElevatorDialogEnables ElevatorDialogEnables(const CElevatorDialogValues& values)
{
    CElevatorDialogEnables e;
    e.m_shaftHeight = !values.m_connect;
    e.m_ok = ModelHasSize(values.m_x, values.m_y, values.m_z);
    return e;
}

CElevatorParams ElevatorParamsFromDialog(const CElevatorDialogValues& values)
{
    CElevatorParams p;
    p.m_template = values.m_template;
    p.m_width = values.m_x;
    p.m_height = values.m_y;
    p.m_depth = values.m_z;
    p.m_shaftHeight = values.m_shaftHeight;
    p.m_subShaftHeight = values.m_subShaftHeight;
    p.m_up = values.m_up;
    p.m_connect = values.m_connect;
    return p;
}
