#pragma once

#include <QIcon>
#include <QPixmap>

#include "platform/controls/controls.h"

// The program's own pictures, drawn at start.

// The 313 x 78 logo.
QPixmap LogoPicture();

// The program's icon, the "Aa" of the logo on its sea-green square, at a size in pixels.
QPixmap AppIconPicture(int size);

enum class ButtonPicture { Quit, Help, WebSite, LoadText, SelectCharacter, CopyCharacters, ClearCharacters };
QIcon ButtonPictureIcon(ButtonPicture picture);

// The 126 pictures of 16 x 16 pixels that commands name by index; the indexes no command names
// share a blank picture.
void FillImageList(TImageList& list);
