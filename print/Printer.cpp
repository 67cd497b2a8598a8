// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Printer.h"

#include "base/Latin1.h"
#include "print/CupsLibrary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSocketNotifier>
#include <QTimer>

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
// Size of the pieces the document is handed over in, as the connection can
// take them; at most SendRounds pieces go at each turn of the event loop.
constexpr qsizetype HandOverChunk = 4096;
constexpr int SendRounds = 16;
// While libcups waits for the scheduler, it calls the printer back this often
// to let the program handle its events.
constexpr int WaitStepMs = 25;
// How long connecting to the scheduler, or diagnosing why that failed, may take.
constexpr int ConnectTimeoutMs = 5000;

EPrinter SystemError(int code) {
  return EPrinter("Erreur syst\xE8me " + std::to_string(code) + " : " +
                  MessageToLatin1(QString::fromLocal8Bit(std::strerror(code))));
}

// CUPS's own words for what it refused, which it gives in UTF-8.
EPrinter Refusal(const TCupsLibrary& cups) {
  return EPrinter("CUPS a refus\xE9 l'impression : " + MessageToLatin1(QString::fromUtf8(cups.cupsLastErrorString())));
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
      if (poll(&answer, 1, ConnectTimeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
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

// The page: the medium the job will be printed on, turned to the orientation
// of the job settings. That is the user's own "media" choice when there is
// one, else the destination's default medium as the scheduler reports it
// (for a queue with a PPD, the PPD's default page size); libcups's own guess
// of the default would take the locale's paper instead. CUPS gives sizes in
// hundredths of a millimetre.
QPageLayout PageLayout(const TCupsLibrary& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  const char* media = cups.cupsGetOption("media", dest->num_options, dest->options);
  if (!media) {
    if (ipp_attribute_t* reported = cups.cupsFindDestDefault(http, dest, info, "media"))
      media = cups.ippGetString(reported, 0, nullptr);
  }
  cups_size_t size{};
  if (!media || !cups.cupsGetDestMediaByName(http, dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
    // A medium the destination does not list, or a queue without media at all.
    const pwg_media_t* known = nullptr;
    if (media && !(known = cups.pwgMediaForPWG(media)) && !(known = cups.pwgMediaForLegacy(media)))
      known = cups.pwgMediaForPPD(media);
    if (!known) known = cups.pwgMediaForPWG("iso_a4_210x297mm");
    size = {};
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

void TPrinterCanvas::StretchDraw(const QRect& rect, const QImage& image) { Painter.drawImage(rect, image); }

// The printer's own connection to the scheduler: libcups calls the printer
// back on it while it waits (StillWaiting).
struct TPrinter::Connection {
  const TCupsLibrary& Cups;
  http_t* Http;
  Connection(const TCupsLibrary& library, http_t* http) : Cups(library), Http(http) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Cups.httpClose(Http); }
};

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

// One exchange with the scheduler: the printer counts as busy meanwhile, and
// the time waited without an answer starts again from nothing.
class TPrinter::TExchange {
public:
  explicit TExchange(TPrinter& printer) : Printer(printer), Outer(printer.Exchanging) {
    Printer.Exchanging = true;
    Printer.SilentMs = 0;
    Printer.GaveUp = false;
  }
  ~TExchange() { Printer.Exchanging = Outer; }
  TExchange(const TExchange&) = delete;
  TExchange& operator=(const TExchange&) = delete;

private:
  TPrinter& Printer;
  bool Outer;
};

TPrinter::TPrinter(std::string cupsLibrary) : CupsFile(std::move(cupsLibrary)) {}

TPrinter::~TPrinter() {
  try {
    FinishJob();
  } catch (const Exception&) {
    // The process is ending: there is no one left to tell.
  }
}

int TPrinter::StillWaiting(http_t*, void* data) {
  TPrinter& printer = *static_cast<TPrinter*>(data);
  printer.SilentMs += WaitStepMs;
  if (printer.SilentMs >= printer.Patience) {
    printer.GaveUp = true;
    return 0;
  }
  // While a piece of the document goes up, the user's input waits for the
  // piece: a box opened from it would hold the upload back until it closed.
  QCoreApplication::processEvents(printer.Uploading ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
  return 1;
}

const TCupsLibrary& TPrinter::Cups() {
  if (!FCups) FCups = LoadCupsLibrary(CupsFile);
  return *FCups;
}

http_t* TPrinter::Http() {
  if (!Link) {
    const TCupsLibrary& cups = Cups();
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                                     ConnectTimeoutMs, nullptr);
    if (!http) {
      const int error = SchedulerConnectError(cups);
      throw SystemError(error != 0 ? error : EHOSTUNREACH);
    }
    cups.httpSetTimeout(http, WaitStepMs / 1000.0, &TPrinter::StillWaiting, this);
    Link = std::make_unique<Connection>(cups, http);
  }
  return Link->Http;
}

bool TPrinter::Silent() const { return GaveUp || (Link && FCups->httpError(Link->Http) == ETIMEDOUT); }

EPrinter TPrinter::ExchangeError() const {
  if (Silent()) return SystemError(ETIMEDOUT);
  if (UploadError != 0) return SystemError(UploadError);
  return Refusal(*FCups);
}

void TPrinter::Fail(const EPrinter& error) {
  // The connection may stand in the middle of a request: the next exchange
  // starts on a new one.
  Link.reset();
  throw error;
}

void TPrinter::SetPageOrientation(TPageOrientation orientation) {
  if (Printing()) throw EPrinter(JobRunning);
  if (!Selected) SelectDefaultPrinter();
  Selected->SetOption("orientation-requested", orientation == orLandscape ? "4" : "3");
}

void TPrinter::SelectDefaultPrinter() {
  const TCupsLibrary& cups = Cups();
  http_t* http = Http();
  cups_dest_t* found = nullptr;
  {
    TExchange exchange(*this);
    // cupsGetNamedDest answers only with a destination CUPS lists, so a
    // default that names a missing printer comes back as "not found" too.
    found = cups.cupsGetNamedDest(http, nullptr, nullptr);
  }
  if (!found) {
    if (Silent()) Fail(SystemError(ETIMEDOUT));
    const ipp_status_t status = cups.cupsLastError();
    const std::string text = MessageToLatin1(QString::fromUtf8(cups.cupsLastErrorString()));
    if (const int error = SchedulerConnectError(cups)) Fail(SystemError(error));
    if (status == IPP_STATUS_ERROR_NOT_FOUND) Fail(EPrinter(NoDefaultPrinter));
    Fail(EPrinter("Erreur syst\xE8me " + std::to_string(status) + " : " + text));
  }
  auto selected = std::make_unique<Destination>(cups);
  cups.cupsCopyDest(found, 0, &selected->Dest);
  cups.cupsFreeDests(1, found);
  Selected = std::move(selected);
}

void TPrinter::StartJob() {
  if (Printing()) throw EPrinter(JobRunning);
  // A printer is selected only once libcups is loaded.
  if (!Selected) throw EPrinter(BadPrinter);
  const TCupsLibrary& cups = *FCups;
  http_t* http = Http();
  cups_dest_t* dest = Selected->Dest;
  cups_dinfo_t* info = nullptr;
  {
    TExchange exchange(*this);
    info = cups.cupsCopyDestInfo(http, dest);
  }
  if (!info) Fail(Silent() ? SystemError(ETIMEDOUT) : EPrinter(BadPrinter));
  auto job = std::make_unique<Job>(cups, info);

  int dpiX = FallbackDpi;
  int dpiY = FallbackDpi;
  if (ipp_attribute_t* resolution = cups.cupsFindDestDefault(http, dest, info, "printer-resolution");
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
  const QPageLayout layout = PageLayout(cups, http, dest, info);
  job->Writer.setResolution(dpiX);
  if (!job->Writer.setPageLayout(layout)) throw EPrinter(BadPrinter);

  {
    TExchange exchange(*this);
    if (Refused(cups.cupsCreateDestJob(http, dest, info, &job->Id, "", dest->num_options, dest->options)))
      Fail(ExchangeError());
  }

  TPrinterCanvas& canvas = job->Canvas;
  if (!canvas.Painter.begin(&job->Writer)) {
    Cancel(job->Id);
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

void TPrinter::Cancel(int jobId) {
  // Over a new connection: the one of the failed exchange may stand in the
  // middle of a request. Its own failure changes nothing for the user.
  Link.reset();
  try {
    TExchange exchange(*this);
    FCups->cupsCancelDestJob(Http(), Selected->Dest, jobId);
  } catch (const EPrinter&) {
  }
  Link.reset();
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
    Cancel(CurrentJob->Id);
    throw EPrinter("La page d'impression n'a pas pu \xEAtre termin\xE9" "e");
  }
  HandOver(*CurrentJob);
}

void TPrinter::HandOver(Job& job) {
  const TCupsLibrary& cups = job.Cups;
  http_t* http = Http();
  cups_dest_t* dest = Selected->Dest;
  // A failure with the scheduler still answering leaves no half job behind;
  // one that does not answer any more is not asked again.
  const auto failWith = [&](const EPrinter& error) {
    if (!Silent()) Cancel(job.Id);
    Fail(error);
  };
  {
    TExchange exchange(*this);
    if (cups.cupsStartDestDocument(http, dest, job.Info, job.Id, nullptr, CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE)
      failWith(ExchangeError());
  }
  if (!Upload(job)) failWith(ExchangeError());
  TExchange exchange(*this);
  // The scheduler's answer to the document, read here rather than through
  // cupsFinishDestDocument: that one reports the last error libcups saw, so a
  // connection closed without any answer would pass for success.
  ipp_t* answer = cups.cupsGetResponse(http, "/");
  if (!answer) {
    if (Silent()) failWith(SystemError(ETIMEDOUT));
    const int error = cups.httpError(http);
    failWith(SystemError(error != 0 ? error : ECONNRESET));
  }
  const ipp_status_t status = cups.ippGetStatusCode(answer);
  cups.ippDelete(answer);
  if (Refused(status)) failWith(Refusal(cups));
}

bool TPrinter::Upload(Job& job) {
  const TCupsLibrary& cups = job.Cups;
  http_t* http = Link->Http;
  const int fd = cups.httpGetFd(http);
  const QByteArray& document = job.Document.data();
  qsizetype sent = 0;  // of the document, framed into pieces
  QByteArray pending;  // framed bytes the connection has not taken yet
  enum class TState { Sending, Sent, Answered, Failed } state = TState::Sending;
  TExchange exchange(*this);
  UploadError = 0;

  // Hands the connection what it takes now without waiting, as pieces of the
  // chunked body that libcups began; libcups ends the body itself. A
  // connection through TLS takes its pieces through libcups, which may wait
  // for it, handling events meanwhile.
  const bool raw = !cups.httpIsEncrypted(http);
  const auto sendSome = [&] {
    for (int round = 0; round < SendRounds; ++round) {
      if (pending.isEmpty()) {
        if (sent == document.size()) return cups.httpWrite2(http, "", 0) < 0 ? TState::Failed : TState::Sent;
        const qsizetype piece = std::min(HandOverChunk, document.size() - sent);
        if (!raw) {
          SilentMs = 0;
          Uploading = true;
          const bool written = cups.cupsWriteRequestData(http, document.constData() + sent,
                                                         static_cast<std::size_t>(piece)) == HTTP_STATUS_CONTINUE;
          Uploading = false;
          if (!written) return TState::Failed;
          sent += piece;
          continue;
        }
        pending = QByteArray::number(piece, 16) + "\r\n" + document.mid(sent, piece) + "\r\n";
        sent += piece;
      }
      const ssize_t taken = ::send(fd, pending.constData(), static_cast<std::size_t>(pending.size()),
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
      if (taken < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return TState::Sending;
        UploadError = errno;
        return TState::Failed;
      }
      pending.remove(0, taken);
    }
    return TState::Sending;
  };

  // Driven by the event loop, so that the job goes on inside any window's own
  // loop: a box opened meanwhile does not hold it back.
  {
    QEventLoop loop;
    QSocketNotifier writable(fd, QSocketNotifier::Write);
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    readable.setEnabled(false);
    QTimer silence;
    silence.setSingleShot(true);
    const auto end = [&](TState reached) {
      state = reached;
      writable.setEnabled(false);
      readable.setEnabled(false);
      silence.stop();
      loop.quit();
    };
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
      // Nothing went through or came back for the whole patience.
      GaveUp = true;
      end(TState::Failed);
    });
    QObject::connect(&writable, &QSocketNotifier::activated, &loop, [&] {
      writable.setEnabled(false);
      const qsizetype before = sent - pending.size();
      state = sendSome();
      if (state == TState::Failed) return end(state);
      if (sent - pending.size() != before || state == TState::Sent) silence.start(Patience);
      if (state == TState::Sending) return writable.setEnabled(true);
      if (cups.httpGetReady(http) > 0) return end(TState::Answered);
      readable.setEnabled(true);
    });
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] { end(TState::Answered); });
    silence.start(Patience);
    loop.exec();
  }
  // The program began to end and stopped every event loop: the rest goes up
  // here, waiting for the connection each time.
  while (state == TState::Sending) {
    pollfd room{fd, POLLOUT, 0};
    if (poll(&room, 1, Patience) != 1) {
      GaveUp = true;
      return false;
    }
    state = sendSome();
  }
  return state != TState::Failed;
}

TPrinter& SharedPrinter() {
  static TPrinter printer;
  return printer;
}
