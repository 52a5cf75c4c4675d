// The toolbar images, drawn from the pictures both programs share.
#pragma once

#include "window/ActionPictures.h"

#include <QIcon>

QIcon ActionImage(TActionPicture picture);
