// The toolbar images, drawn from the pictures both programs share.
#pragma once

#include "inspect/ActionPictures.h"

#include <QIcon>

QIcon ActionImage(TActionPicture picture);
