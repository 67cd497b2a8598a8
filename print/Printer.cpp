// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Printer.h"

#include "base/Latin1.h"
#include "print/PrintChannel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern char** environ;

namespace {

const char* const JobRunning = "Impression en cours";
const char* const NoDefaultPrinter = "Aucune imprimante par d\xE9" "faut s\xE9lectionn\xE9" "e";
const char* const BadPrinter = "Imprimante s\xE9lectionn\xE9" "e incorrecte";
const char* const NoJob = "Aucune impression en cours";
const char* const ProcessEnded = "Impression impossible : le processus d'impression s'est arr\xEAt\xE9";

// How often the print process's connection is looked at for signs of life.
constexpr int WatchStepMs = 100;

EPrinter SystemError(int code) {
  return EPrinter("Erreur syst\xE8me " + std::to_string(code) + " : " +
                  MessageToLatin1(QString::fromLocal8Bit(std::strerror(code))));
}

// What the print process reports as the reason of a failure.
EPrinter Failure(const TPrintMessage& answer) {
  const std::string& kind = answer.At(1);
  if (kind == "system") return SystemError(answer.IntegerAt(2));
  // CUPS's own words, which it gives in UTF-8.
  if (kind == "refused")
    return EPrinter("CUPS a refus\xE9 l'impression : " + MessageToLatin1(QString::fromUtf8(answer.At(2).c_str())));
  if (kind == "status")
    return EPrinter("Erreur syst\xE8me " + answer.At(2) + " : " + MessageToLatin1(QString::fromUtf8(answer.At(3).c_str())));
  if (kind == "nodefault") return EPrinter(NoDefaultPrinter);
  if (kind == "badprinter") return EPrinter(BadPrinter);
  return EPrinter(answer.At(2));
}

// Where the print process is installed, beside the program's own file.
std::string ProcessFile() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string file = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
  return file.substr(0, file.rfind('/') + 1) + PRAVOLIN_PRINT_PROCESS;
}

// The page: the medium the print process reports, in hundredths of a
// millimetre (width, length, then the left, bottom, right and top margins
// from index first on), turned to the orientation of the job settings.
QPageLayout PageLayout(const TPrintMessage& medium, std::size_t first, bool landscape) {
  const auto at = [&](std::size_t index) { return medium.IntegerAt(first + index) / 100.0; };
  const QPageSize page(QSizeF(at(0), at(1)), QPageSize::Millimeter);
  const QMarginsF portrait(at(2), at(5), at(4), at(3));
  if (landscape) {
    // Landscape turns the content a quarter turn counter-clockwise on the
    // sheet: its top lies along the sheet's left edge.
    const QMarginsF turned(portrait.bottom(), portrait.left(), portrait.top(), portrait.right());
    return QPageLayout(page, QPageLayout::Landscape, turned, QPageLayout::Millimeter);
  }
  return QPageLayout(page, QPageLayout::Portrait, portrait, QPageLayout::Millimeter);
}

}  // namespace

void TPrinterCanvas::StretchDraw(const QRect& rect, const QImage& image) { Painter.drawImage(rect, image); }

// The print process, started by the printer and ended with it, or as soon as
// the scheduler has been silent for the patience while it waited.
class TPrinter::TProcess {
public:
  explicit TProcess(const std::string& cupsFile) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) throw SystemError(errno);
    Channel = ends[0];
    // Its end of the channel at the descriptor it expects, and nothing else
    // of the program's: every other descriptor closes on exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], PrintChannelFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const std::string file = ProcessFile();
    const std::string program = std::to_string(getpid());
    char* arguments[] = {const_cast<char*>(file.c_str()), const_cast<char*>(cupsFile.c_str()),
                         const_cast<char*>(program.c_str()), nullptr};
    const int error = posix_spawn(&Pid, file.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
      close(Channel);
      throw EPrinter("Impression impossible : programme d'impression introuvable (" + file + ")");
    }
  }
  ~TProcess() {
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    close(Channel);
    Watch(-1);
  }
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  int Send(const TPrintMessage& request) {
    Written = false;
    return SendPrintMessage(Channel, request);
  }

  // Whether a password was given during this process's life.
  bool LoggedIn() const { return FLoggedIn; }
  // Whether the whole document of the last request left for the scheduler:
  // written into the connection, and taken from it at the other end.
  bool HandedOver() const {
    int queued = 0;
    return Written && Link >= 0 && ioctl(Link, SIOCOUTQ, &queued) == 0 && queued == 0;
  }

  enum class TWait { Answered, Silent, Ended };
  // Waits for the answer to the last request, handling the program's events
  // meanwhile, for as long as the scheduler shows signs of life. A question
  // of who prints goes to login, and the time it takes is no silence.
  TWait Await(int patience, const TLoginQuestion& login, TPrintMessage& answer) {
    QElapsedTimer silent;
    silent.start();
    std::optional<TWait> outcome;
    bool asking = false;
    const auto readAll = [&] {
      for (;;) {
        TPrintMessage message;
        switch (ReceivePrintMessage(Channel, message, false)) {
          case TReceived::Nothing:
            return;
          case TReceived::Closed:
            outcome = TWait::Ended;
            return;
          case TReceived::Message:
            if (message.At(0) == "link") {
              // A new connection: the scheduler has answered it.
              Watch(message.Fd);
              silent.restart();
              continue;
            }
            if (message.At(0) == "alive") {
              silent.restart();
              continue;
            }
            if (message.At(0) == "written") {
              Written = true;
              continue;
            }
            if (message.At(0) == "login") {
              asking = true;
              const int error = AnswerLogin(message, login);
              asking = false;
              silent.restart();
              if (error != 0) {
                outcome = TWait::Ended;
                return;
              }
              continue;
            }
            if (message.Fd >= 0) close(message.Fd);
            answer = std::move(message);
            outcome = TWait::Answered;
            return;
        }
      }
    };
    const auto look = [&] {
      if (asking || Moved())
        silent.restart();
      else if (silent.elapsed() >= patience)
        outcome = TWait::Silent;
    };
    readAll();
    if (!outcome && QCoreApplication::instance()) {
      // Driven by the event loop, so that the job goes on inside any
      // window's own loop too.
      QEventLoop loop;
      QSocketNotifier readable(Channel, QSocketNotifier::Read);
      QTimer watch;
      const auto endIfDone = [&] {
        if (!outcome) return;
        readable.setEnabled(false);
        watch.stop();
        loop.quit();
      };
      QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        // The login box runs an event loop of its own meanwhile.
        readable.setEnabled(false);
        readAll();
        readable.setEnabled(!outcome);
        endIfDone();
      });
      QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        look();
        endIfDone();
      });
      watch.start(WatchStepMs);
      loop.exec();
    }
    // The program began to end and stopped every event loop: the rest is
    // waited for here.
    while (!outcome) {
      pollfd ready{Channel, POLLIN, 0};
      poll(&ready, 1, WatchStepMs);
      readAll();
      if (!outcome) look();
    }
    return *outcome;
  }

private:
  // Asks who prints and sends the answer: the user's name and password, or
  // "declined" when there is no one to ask or the user would not say.
  int AnswerLogin(const TPrintMessage& question, const TLoginQuestion& login) {
    FLoggedIn = true;
    TLogin given;
    given.User = question.At(2);
    const bool answered = login && login(question.At(1), question.At(3) == "again", given);
    TPrintMessage reply;
    reply.Texts.reserve(3);
    if (answered) {
      reply.Texts.emplace_back("credentials");
      reply.Texts.emplace_back(given.User);
      reply.Texts.emplace_back(given.Password);
    } else {
      reply.Texts.emplace_back("declined");
    }
    const int error = SendPrintMessage(Channel, reply);
    reply.Wipe();
    return error;
  }

  // Watches the print process's connection to the scheduler from now on.
  void Watch(int fd) {
    if (Link >= 0) close(Link);
    Link = fd;
    Received = Acked = 0;
    Queued = -1;
    Moved();
  }

  // Whether anything came back from the scheduler or went out to it since
  // the last look. Over TCP the kernel counts both; bytes still in the send
  // queue are not on their way yet. Over a local socket only what the
  // scheduler took from the queue shows.
  bool Moved() {
    if (Link < 0) return false;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(Link, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
        length >= offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
      const bool moved = info.tcpi_bytes_received != Received || info.tcpi_bytes_acked != Acked;
      Received = info.tcpi_bytes_received;
      Acked = info.tcpi_bytes_acked;
      return moved;
    }
    int queued = 0;
    if (ioctl(Link, SIOCOUTQ, &queued) != 0) return false;
    const bool moved = queued != Queued;
    Queued = queued;
    return moved;
  }

  pid_t Pid = -1;
  int Channel = -1;
  int Link = -1;  // the print process's connection, as the program sees it
  std::uint64_t Received = 0;
  std::uint64_t Acked = 0;
  int Queued = -1;
  bool Written = false;
  bool FLoggedIn = false;
};

TLogin::~TLogin() {
  explicit_bzero(User.data(), User.size());
  explicit_bzero(Password.data(), Password.size());
}

void TPrinter::Destination::SetOption(const std::string& name, const std::string& value) {
  for (auto& option : Options)
    if (option.first == name) {
      option.second = value;
      return;
    }
  Options.emplace_back(name, value);
}

struct TPrinter::Job {
  QBuffer Document;  // the PDF, built in memory while the page is drawn
  QPdfWriter Writer{&Document};
  TPrinterCanvas Canvas;

  Job() { Document.open(QIODevice::WriteOnly); }
};

TPrinter::TPrinter(std::string cupsLibrary) : CupsFile(std::move(cupsLibrary)) {}

TPrinter::~TPrinter() {
  try {
    FinishJob();
  } catch (const Exception&) {
    // The process is ending: there is no one left to tell.
  }
}

TPrintMessage TPrinter::Ask(std::vector<std::string> request, int fd) {
  if (!Process) Process = std::make_unique<TProcess>(CupsFile);
  // The printer counts as busy meanwhile.
  struct Busy {
    bool& Exchanging;
    bool Outer;
    ~Busy() { Exchanging = Outer; }
  } busy{Exchanging, Exchanging};
  Exchanging = true;
  // The last exchange of a print: a print process that was told a password
  // goes with it.
  const bool lastOfPrint = request.front() == "print" || request.front() == "cancel";
  TPrintMessage answer;
  const int error = Process->Send({std::move(request), fd});
  const TProcess::TWait outcome =
      error != 0 ? TProcess::TWait::Ended : Process->Await(Patience, LoginQuestion, answer);
  if (outcome != TProcess::TWait::Answered) {
    // A silent scheduler holds the print process in libcups: it goes, and
    // the next request starts another. A document that left whole is the
    // scheduler's to print, and stays there.
    const bool handedOver = outcome == TProcess::TWait::Silent && Process->HandedOver();
    Process.reset();
    if (handedOver) return {{"unanswered"}};
    throw outcome == TProcess::TWait::Silent ? SystemError(ETIMEDOUT) : EPrinter(ProcessEnded);
  }
  const bool failed = answer.At(0) == "failed";
  if (Process->LoggedIn() && (failed || lastOfPrint)) Process.reset();
  if (failed && answer.At(1) == "declined") throw EPrintDeclined("Impression abandonn\xE9" "e");
  if (failed) throw Failure(answer);
  return answer;
}

void TPrinter::SetPageOrientation(TPageOrientation orientation) {
  if (Printing()) throw EPrinter(JobRunning);
  if (!Selected) SelectDefaultPrinter();
  Selected->SetOption("orientation-requested", orientation == orLandscape ? "4" : "3");
}

void TPrinter::SelectDefaultPrinter() {
  const TPrintMessage found = Ask({"select"});
  Destination selected{found.At(1), found.At(2), {}};
  for (std::size_t i = 3; i + 1 < found.Texts.size(); i += 2)
    selected.Options.emplace_back(found.Texts[i], found.Texts[i + 1]);
  Selected = std::move(selected);
}

void TPrinter::StartJob() {
  if (Printing()) throw EPrinter(JobRunning);
  // A printer is selected only once libcups is loaded.
  if (!Selected) throw EPrinter(BadPrinter);
  std::vector<std::string> request{"start", Selected->Name, Selected->Instance};
  bool landscape = false;
  for (const auto& [name, value] : Selected->Options) {
    request.push_back(name);
    request.push_back(value);
    if (name == "orientation-requested") landscape = value == "4";
  }
  const TPrintMessage started = Ask(std::move(request));
  const int dpiX = started.IntegerAt(2);
  const int dpiY = started.IntegerAt(3);
  const QPageLayout layout = PageLayout(started, 4, landscape);
  auto job = std::make_unique<Job>();
  job->Writer.setResolution(dpiX);
  if (!job->Writer.setPageLayout(layout)) {
    Cancel();
    throw EPrinter(BadPrinter);
  }
  TPrinterCanvas& canvas = job->Canvas;
  if (!canvas.Painter.begin(&job->Writer)) {
    Cancel();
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

void TPrinter::Cancel() {
  // Its own failure changes nothing for the user.
  try {
    Ask({"cancel"});
  } catch (const EPrinter&) {
  }
}

THandOver TPrinter::FinishJob() {
  if (!CurrentJob) return THandOver::Taken;
  // The job counts as running until the hand-over is over, so that a print
  // asked for meanwhile is refused; afterwards it is gone whatever happened.
  struct Idle {
    std::unique_ptr<Job>& Running;
    ~Idle() { Running.reset(); }
  } idle{CurrentJob};
  if (!CurrentJob->Canvas.Painter.end()) {
    Cancel();
    throw EPrinter("La page d'impression n'a pas pu \xEAtre termin\xE9" "e");
  }
  // The document goes to the print process as a file in memory.
  const QByteArray& pdf = CurrentJob->Document.data();
  const int document = memfd_create("pravolin-page", MFD_CLOEXEC);
  if (document < 0) throw SystemError(errno);
  struct Closer {
    int Fd;
    ~Closer() { close(Fd); }
  } closer{document};
  for (qsizetype written = 0; written < pdf.size();) {
    const ssize_t taken = write(document, pdf.constData() + written, static_cast<std::size_t>(pdf.size() - written));
    if (taken < 0 && errno == EINTR) continue;
    if (taken < 0) {
      Cancel();
      throw SystemError(errno);
    }
    written += taken;
  }
  const TPrintMessage answer = Ask({"print", std::to_string(Patience)}, document);
  return answer.At(0) == "unanswered" ? THandOver::Unanswered : THandOver::Taken;
}

TPrinter& SharedPrinter() {
  static TPrinter printer;
  return printer;
}
