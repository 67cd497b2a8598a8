// The process-wide printer: the default CUPS destination, the program's own
// copy of its job settings, and one-page jobs drawn by Qt into a PDF that is
// handed to CUPS while the program goes on handling its events. libcups is
// loaded at the first call that needs it (CupsLibrary.h).
#pragma once

#include "Exceptions.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>
#include <string>

struct TCupsLibrary;

enum TPageOrientation { orPortrait = 0, orLandscape = 1 };

class EPrinter : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EPrinter"; }
};

// The drawing surface of the page of the running job. Its origin is the
// top-left corner of the page's printable area; one unit is one printer dot
// (1/DpiX inch across, 1/DpiY inch down). What falls outside the printable
// area is cut off.
class TPrinterCanvas {
public:
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  // Draws the whole image stretched into rect.
  void StretchDraw(const QRect& rect, const QImage& image);

private:
  friend class TPrinter;
  int dpiX_ = 0;
  int dpiY_ = 0;
  QPainter painter_;
};

class TPrinter {
public:
  // cupsLibrary: the file libcups is loaded from.
  explicit TPrinter(std::string cupsLibrary = "libcups.so.2");
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Selects CUPS's default destination at the first call of the run and stores
  // the orientation into the job settings for the next job. Throws EPrinter
  // when libcups cannot be loaded; the next call tries again.
  void SetPageOrientation(TPageOrientation orientation);
  // Opens a one-page job with an empty title on the selected printer.
  void StartJob();
  // Ends the page and hands the job to CUPS; the job no longer runs afterwards,
  // whether the hand-over succeeded or not.
  void FinishJob();
  // True from StartJob to the end of FinishJob, the hand-over included.
  bool Printing() const { return job_ != nullptr; }
  // The page of the running job.
  TPrinterCanvas& Canvas();

private:
  struct Destination;
  struct Job;
  const TCupsLibrary& Cups();
  void SelectDefaultPrinter();
  void HandOver(Job& job);

  std::string cupsFile_;
  // Before the destination and the job, which are freed through it.
  std::unique_ptr<const TCupsLibrary> cups_;
  std::unique_ptr<Destination> selected_;
  std::unique_ptr<Job> job_;
};

// The one printer object of the process, made at the first call.
TPrinter& SharedPrinter();
