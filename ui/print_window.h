#pragma once
// Printing a picture of the window: what the screen shows in the window's outer
// rectangle, reduced to 8 bits per pixel and scaled to the printable area of the
// default printer, one page, no dialog.

#include <QImage>
#include <QRect>
#include <QSize>

#include "ui/sysutils.h"

class QPrinter;
class QWidget;

// An error of the printer; it reaches the application's error box.
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// The size of a W x H picture on a printable area of PW x PH printer pixels: the
// full width of a page taller than wide, else the full height; the other side
// keeps the proportions, rounded half to even. Nothing is clipped.
QSize PictureSizeOnPage(int W, int H, int PW, int PH);

// The picture of the window's outer rectangle in device pixels: read from the
// screen where the platform allows it, otherwise rendered from the window.
QImage CaptureWindowPicture(QWidget* window);

// At most 256 colours, one byte per pixel.
QImage ToEightBit(const QImage& picture);

// Draws the picture at the top-left corner of the printable area, sized by
// PictureSizeOnPage for a window of the given outer size.
void PrintPicture(QPrinter& printer, const QImage& picture, QSize windowSize);

// The print command: the main window, the default printer.
void PrintWindowImage();
