#pragma once
// The form views of the property pane of a document window (their dialog ids, numbers of the
// editor's resources like the command ids of commands/CommandIds.h); the engine switches the
// pane to one of them through its host (CEngineHost::SwitchPropertyView).

namespace PropertyView {
inline constexpr int kSurface = 186;
inline constexpr int kThings = 190;
inline constexpr int kVertex = 1098;
}  // namespace PropertyView
