#pragma once

#include <QIcon>

// The History command's 16 x 16 image: the desktop's "recent documents" icon,
// or a drawn clock over a page where the theme has none.
QIcon HistoryIcon();
