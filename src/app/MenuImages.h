// The pictures of the program's own menus (the image list ImgLst), drawn by the program itself.
#pragma once

#include "ui/ImageList.h"

#include <memory>

namespace app {

// Index 0: help; 5: configuration; 6: menu editor; 7: plug-ins. The others are blank for now.
std::unique_ptr<ui::ImageList> CreateMenuImages();

} // namespace app
