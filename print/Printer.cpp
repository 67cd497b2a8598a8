#include "print/Printer.h"

#include "base/Latin1.h"
#include "print/CupsLibrary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace {

const char* const JobRunning = "Impression en cours";
const char* const NoDefaultPrinter = "Aucune imprimante par d\xE9" "faut s\xE9lectionn\xE9" "e";
const char* const BadPrinter = "Imprimante s\xE9lectionn\xE9" "e incorrecte";
const char* const NoJob = "Aucune impression en cours";

// Every IPP Everywhere printer supports 300 dpi; used when CUPS names no resolution.
constexpr int FallbackDpi = 300;
// Size of the pieces the document is handed over in; the program handles its
// events between two pieces.
constexpr qsizetype HandOverChunk = 4096;
// How long the diagnosis of an unreachable scheduler may wait for its answer.
constexpr int ProbeTimeoutMs = 5000;

EPrinter SystemError(int code, const QString& text) {
  return EPrinter("Erreur syst\xE8me " + std::to_string(code) + " : " + ToLatin1(text));
}

// CUPS's own words for what it refused, which it gives in UTF-8.
EPrinter Refusal(const TCupsLibrary& cups) {
  return EPrinter("CUPS a refus\xE9 l'impression : " + ToLatin1(QString::fromUtf8(cups.cupsLastErrorString())));
}

bool Refused(ipp_status_t status) { return status >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

int ConnectError(const TCupsLibrary& cups, http_addr_t& address) {
  const int fd = socket(cups.httpAddrFamily(&address), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return errno;
  int error = 0;
  if (connect(fd, &address.addr, static_cast<socklen_t>(cups.httpAddrLength(&address))) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd answer{fd, POLLOUT, 0};
      socklen_t length = sizeof error;
      if (poll(&answer, 1, ProbeTimeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = ETIMEDOUT;
    }
  }
  close(fd);
  return error;
}

// The system's error number for a failed connection to the scheduler, or 0
// when it answers. libcups reports every failed connection as "host is down"
// or even as "no default destination"; connecting by hand tells the real cause.
int SchedulerConnectError(const TCupsLibrary& cups) {
  const std::string port = std::to_string(cups.ippPort());
  http_addrlist_t* addresses = cups.httpAddrGetList(cups.cupsServer(), AF_UNSPEC, port.c_str());
  if (!addresses) return EHOSTUNREACH;
  int error = 0;
  for (http_addrlist_t* address = addresses; address; address = address->next) {
    error = ConnectError(cups, address->addr);
    if (error == 0) break;
  }
  cups.httpAddrFreeList(addresses);
  return error;
}

// The page as CUPS describes the destination's default media, turned to the
// orientation of the job settings. CUPS gives sizes in hundredths of a millimetre.
QPageLayout PageLayout(const TCupsLibrary& cups, cups_dest_t* dest, cups_dinfo_t* info) {
  cups_size_t size{};
  if (!cups.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    // Queues without a media database still name their default media.
    const char* media = cups.cupsGetOption("media", dest->num_options, dest->options);
    const pwg_media_t* known = nullptr;
    if (media && !(known = cups.pwgMediaForPWG(media)) && !(known = cups.pwgMediaForLegacy(media)))
      known = cups.pwgMediaForPPD(media);
    if (!known) known = cups.pwgMediaForPWG("iso_a4_210x297mm");
    size.width = known->width;
    size.length = known->length;
  }
  const QPageSize page(QSizeF(size.width / 100.0, size.length / 100.0), QPageSize::Millimeter);
  const QMarginsF portrait(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
  const char* orientation = cups.cupsGetOption("orientation-requested", dest->num_options, dest->options);
  if (orientation && std::strcmp(orientation, "4") == 0) {
    // Landscape turns the content a quarter turn counter-clockwise on the
    // sheet: its top lies along the sheet's left edge.
    const QMarginsF landscape(portrait.bottom(), portrait.left(), portrait.top(), portrait.right());
    return QPageLayout(page, QPageLayout::Landscape, landscape, QPageLayout::Millimeter);
  }
  return QPageLayout(page, QPageLayout::Portrait, portrait, QPageLayout::Millimeter);
}

}  // namespace

void TPrinterCanvas::StretchDraw(const QRect& rect, const QImage& image) {
  Painter.drawImage(rect, image);
}

// The selected printer: CUPS's default destination with the program's own
// copy of its options, which serve as the job settings.
struct TPrinter::Destination {
  const TCupsLibrary& Cups;
  cups_dest_t* Dest = nullptr;

  explicit Destination(const TCupsLibrary& library) : Cups(library) {}
  ~Destination() { Cups.cupsFreeDests(1, Dest); }
  void SetOption(const char* name, const char* value) {
    Dest->num_options = Cups.cupsAddOption(name, value, Dest->num_options, &Dest->options);
  }
};

struct TPrinter::Job {
  const TCupsLibrary& Cups;
  cups_dinfo_t* Info = nullptr;
  int Id = 0;
  QBuffer Document;  // the PDF, built in memory while the page is drawn
  QPdfWriter Writer{&Document};
  TPrinterCanvas Canvas;

  Job(const TCupsLibrary& library, cups_dinfo_t* destinationInfo) : Cups(library), Info(destinationInfo) {
    Document.open(QIODevice::WriteOnly);
  }
  ~Job() { Cups.cupsFreeDestInfo(Info); }
};

TPrinter::TPrinter(std::string cupsLibrary) : CupsFile(std::move(cupsLibrary)) {}

TPrinter::~TPrinter() {
  try {
    FinishJob();
  } catch (const Exception&) {
    // The process is ending: there is no one left to tell.
  }
}

void TPrinter::SetPageOrientation(TPageOrientation orientation) {
  if (CurrentJob) throw EPrinter(JobRunning);
  if (!Selected) SelectDefaultPrinter();
  Selected->SetOption("orientation-requested", orientation == orLandscape ? "4" : "3");
}

const TCupsLibrary& TPrinter::Cups() {
  if (!FCups) FCups = LoadCupsLibrary(CupsFile);
  return *FCups;
}

void TPrinter::SelectDefaultPrinter() {
  const TCupsLibrary& cups = Cups();
  // cupsGetNamedDest answers only with a destination CUPS lists, so a default
  // that names a missing printer comes back as "not found" too.
  cups_dest_t* found = cups.cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!found) {
    const ipp_status_t status = cups.cupsLastError();
    const QString text = QString::fromUtf8(cups.cupsLastErrorString());
    if (const int error = SchedulerConnectError(cups))
      throw SystemError(error, QString::fromLocal8Bit(std::strerror(error)));
    if (status == IPP_STATUS_ERROR_NOT_FOUND) throw EPrinter(NoDefaultPrinter);
    throw SystemError(status, text);
  }
  auto selected = std::make_unique<Destination>(cups);
  cups.cupsCopyDest(found, 0, &selected->Dest);
  cups.cupsFreeDests(1, found);
  Selected = std::move(selected);
}

void TPrinter::StartJob() {
  if (CurrentJob) throw EPrinter(JobRunning);
  // A printer is selected only once libcups is loaded.
  if (!Selected) throw EPrinter(BadPrinter);
  const TCupsLibrary& cups = *FCups;
  cups_dinfo_t* info = cups.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Selected->Dest);
  if (!info) throw EPrinter(BadPrinter);
  auto job = std::make_unique<Job>(cups, info);
  cups_dest_t* dest = Selected->Dest;

  int dpiX = FallbackDpi;
  int dpiY = FallbackDpi;
  if (ipp_attribute_t* resolution = cups.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
      resolution && cups.ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
    ipp_res_t units = IPP_RES_PER_INCH;
    int y = 0;
    const int x = cups.ippGetResolution(resolution, 0, &y, &units);
    const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
    if (x > 0 && y > 0) {
      dpiX = static_cast<int>(std::lround(x * perInch));
      dpiY = static_cast<int>(std::lround(y * perInch));
    }
  }
  const QPageLayout layout = PageLayout(cups, dest, info);
  job->Writer.setResolution(dpiX);
  if (!job->Writer.setPageLayout(layout)) throw EPrinter(BadPrinter);

  if (Refused(cups.cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job->Id, "", dest->num_options, dest->options)))
    throw Refusal(cups);

  TPrinterCanvas& canvas = job->Canvas;
  if (!canvas.Painter.begin(&job->Writer)) {
    cups.cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job->Id);
    throw EPrinter("La page d'impression n'a pas pu \xEAtre ouverte");
  }
  // A drawing keeps its sharp edges: no JPEG on the page.
  canvas.Painter.setRenderHint(QPainter::LosslessImageRendering);
  canvas.FDpiX = dpiX;
  canvas.FDpiY = dpiY;
  // The writer counts in horizontal dots; vertical ones may differ in size.
  canvas.Painter.scale(1.0, static_cast<double>(dpiX) / dpiY);
  const QRect printable = layout.paintRectPixels(dpiX);
  canvas.Painter.setClipRect(QRectF(0, 0, printable.width(), printable.height() * static_cast<double>(dpiY) / dpiX));
  CurrentJob = std::move(job);
}

TPrinterCanvas& TPrinter::Canvas() {
  if (!CurrentJob) throw EPrinter(NoJob);
  return CurrentJob->Canvas;
}

void TPrinter::FinishJob() {
  if (!CurrentJob) return;
  // The job counts as running until the hand-over is over, so that a print
  // asked for meanwhile is refused; afterwards it is gone whatever happened.
  struct Idle {
    std::unique_ptr<Job>& Running;
    ~Idle() { Running.reset(); }
  } idle{CurrentJob};
  if (!CurrentJob->Canvas.Painter.end()) {
    FCups->cupsCancelDestJob(CUPS_HTTP_DEFAULT, Selected->Dest, CurrentJob->Id);
    throw EPrinter("La page d'impression n'a pas pu \xEAtre termin\xE9" "e");
  }
  HandOver(*CurrentJob);
}

void TPrinter::HandOver(Job& job) {
  const TCupsLibrary& cups = job.Cups;
  cups_dest_t* dest = Selected->Dest;
  if (cups.cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, job.Info, job.Id, nullptr, CUPS_FORMAT_PDF, 0, nullptr,
                                 1) != HTTP_STATUS_CONTINUE) {
    const EPrinter refusal = Refusal(cups);
    cups.cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job.Id);
    throw refusal;
  }
  const QByteArray& document = job.Document.data();
  bool written = true;
  for (qsizetype sent = 0; written && sent < document.size(); sent += HandOverChunk) {
    const auto piece = static_cast<std::size_t>(std::min(HandOverChunk, document.size() - sent));
    written = cups.cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.constData() + sent, piece) == HTTP_STATUS_CONTINUE;
    QCoreApplication::processEvents();
  }
  // The scheduler's answer to the document also says why a piece did not go through.
  if (Refused(cups.cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, job.Info)) || !written) {
    const EPrinter refusal = Refusal(cups);
    cups.cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job.Id);
    throw refusal;
  }
}

TPrinter& SharedPrinter() {
  static TPrinter printer;
  return printer;
}
