#pragma once

#include <QString>
#include <QStringList>

// The user's XDG base folders. A variable that is unset, empty or not an
// absolute path counts as unset, and the usual default under the home folder
// is used.
namespace XdgMappen {

QString config(); // $XDG_CONFIG_HOME, else ~/.config
QString state();  // $XDG_STATE_HOME, else ~/.local/state
QString data();   // $XDG_DATA_HOME, else ~/.local/share

// The app's own folder in state(): the desktop log's.
QString logMap();

// The user's documents folder as xdg-user-dirs names it (XDG_DOCUMENTS_DIR in
// config()/user-dirs.dirs), else ~/Documents.
QString documenten();

// Where data is looked for, most important first: data(), then every
// absolute folder of $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
QStringList dataMappen();

} // namespace XdgMappen
