// The names of the list windows' commands: each command is a QAction with this objectName, in
// the menus and on the tool bars, so that windows and tests find it by name.
#pragma once

namespace forms::commands {

inline constexpr char First[] = "FirstBtn";
inline constexpr char Prior[] = "PriorBtn";
inline constexpr char Next[] = "NextBtn";
inline constexpr char Last[] = "LastBtn";
inline constexpr char Insert[] = "InsBtn";
inline constexpr char Delete[] = "DelBtn";
inline constexpr char Edit[] = "EditBtn";
inline constexpr char Post[] = "PostBtn";
inline constexpr char Cancel[] = "CancelBtn";
inline constexpr char Refresh[] = "RefreshBtn";
inline constexpr char Print[] = "PrintBtn";
inline constexpr char Save[] = "SaveBtn";
inline constexpr char Exit[] = "ExitBtn";
inline constexpr char Browse[] = "BrowseBtn";
inline constexpr char Locate[] = "LocateBtn";
inline constexpr char IncSearch[] = "IncSearchBtn";
inline constexpr char Filter[] = "FilterBtn";
inline constexpr char ExpandAll[] = "ExpandBtn";
inline constexpr char CollapseAll[] = "CollapseBtn";
inline constexpr char Choose[] = "VybBtn";

} // namespace forms::commands

namespace forms::menus {

inline constexpr char File[] = "&1 - Файл";
inline constexpr char Navigator[] = "&2 - Навигатор";
inline constexpr char Editing[] = "&3 - Редактирование";
inline constexpr char Search[] = "&4 - Поиск/фильтрация";
inline constexpr char View[] = "&5 - Вид";

} // namespace forms::menus

namespace forms::toolbars {

inline constexpr char Navigator[] = "Навигатор";
inline constexpr char Search[] = "Поиск";
inline constexpr char File[] = "Файл";

} // namespace forms::toolbars
