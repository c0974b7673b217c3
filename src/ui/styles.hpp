// The program's own widget styles.
//
// Every themed button and label the program makes uses these, derived from the theme's base styles:
// they take the theme's colours and state map from "TButton" and "TLabel", while the font rules of
// the windows set the fonts of these styles only. The toolkit's own dialogs (message boxes, the
// folder chooser) are built from the base styles and so keep the toolkit's fonts.
#pragma once

namespace ui {

inline constexpr const char* kButtonStyle = "Tesmir.TButton";
inline constexpr const char* kLabelStyle = "Tesmir.TLabel";
// The start window's title: the label font of kLabelStyle, whatever the window's rule sets it to.
inline constexpr const char* kTitleStyle = "Title.Tesmir.TLabel";

}  // namespace ui
