#pragma once

namespace velmora::ui {

inline constexpr float HEADER_HEIGHT = 52.0f;
inline constexpr float FOOTER_HEIGHT = 76.0f;
// While the footer shows its note.
inline constexpr float FOOTER_NOTE_HEIGHT = 96.0f;
inline constexpr double TOAST_SECONDS = 3.0;

}  // namespace velmora::ui
