// Pixel memory for large images. A screen-sized picture or a loaded photograph
// written for the first time takes a page fault every 4 KiB, and on a virtual
// machine those faults can cost more than the drawing; on the kernel's large
// pages (where it offers them) one fault covers 2 MiB.
#pragma once

class QImage;

namespace rt {

// A w x h image in QImage::Format_RGB32, its pixels not set; on large pages where it
// is big enough to gain. Null where memory runs out.
QImage new_rgb32_image(int w, int h);
// A deep copy of an RGB32 image in such memory.
QImage copy_rgb32_image(const QImage& image);

}  // namespace rt
