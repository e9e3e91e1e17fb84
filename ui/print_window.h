#pragma once
// Printing a picture of the window: what the screen shows in the window's outer
// rectangle, reduced to 8 bits per pixel and scaled to the printable area of the
// default printer, one page, no dialog.

#include <QImage>
#include <QSize>

#include "ui/sysutils.h"

class QPrinter;
class QWidget;

// An error of the printer or of the print service; it reaches the application's
// error box.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// The size of a W x H picture on a printable area of PW x PH printer pixels: the
// full width of a page taller than wide, else the full height; the other side
// keeps the proportions, computed as PW / W * H (or PH / H * W) in floating point
// and rounded half to even. Nothing is clipped to the printable area. An empty
// picture takes no room.
QSize PictureSizeOnPage(int W, int H, int PW, int PH);

// The picture of the window's outer rectangle in device pixels: read from the
// screen where the platform allows it (an overlapping window shows in it),
// otherwise rendered from the window itself.
QImage CaptureWindowPicture(QWidget* window);

// One byte per pixel, at most 256 colours.
QImage ToEightBit(const QImage& picture);

// Opens the job on the printer, draws the whole picture at the top-left corner of
// the printable area in the size PictureSizeOnPage gives for the picture's pixel
// size (W x H, the window's outer size in the screen's pixels), and ends the job.
// Throws EPrinter when the printer cannot be opened.
void PrintPicture(QPrinter& printer, const QImage& picture);

// The print command: the main window's picture on the system's default printer.
void PrintWindowImage();
