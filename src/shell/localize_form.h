#pragma once
// Replaces a window's laid-out captions with the string table's texts. A widget carries the ID
// of its caption as the decimal text of its "Tag" property, a menu action as its
// "HelpContextID" property. A caption whose ID is missing, malformed, 0 or not in the table
// stays as laid out; nothing is reported.

#include <QWidget>

#include "rom/string_table.h"

namespace kestrel {

inline constexpr const char* kTagProperty = "Tag";
inline constexpr const char* kHelpContextIdProperty = "HelpContextID";
// Labels that size themselves to their text carry this property set to true.
inline constexpr const char* kAutoSizeProperty = "AutoSize";

void SetTag(QObject* object, int id);
void SetHelpContextID(QObject* action, int id);

void LocalizeForm(QWidget* window, const StringTable& strings);

}  // namespace kestrel
