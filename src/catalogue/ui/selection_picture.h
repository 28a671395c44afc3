// The picture at the top of the selection window, drawn rather than stored.
#pragma once

#include <QPixmap>

namespace atpl::ui {

/// A 400 by 262 pixel view down a runway at dawn with an airliner climbing out,
/// drawn once and shared by every selection window.
QPixmap selectionPicture();

} // namespace atpl::ui
