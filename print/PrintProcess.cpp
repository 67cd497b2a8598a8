// SPDX-License-Identifier: GPL-3.0-or-later
// pravolin-print: the program's print process. It does the program's
// exchanges with the CUPS scheduler through libcups, which waits for the
// scheduler as long as the scheduler takes, so that the program itself never
// does: the program sends it requests over the channel (PrintChannel.h) and
// reads its answers as they come, with its window answering all along, and
// ends it when the scheduler has said nothing for the program's patience.
// Each connection it opens to the scheduler goes to the program too, which
// watches from it what comes back and what goes out. While a document goes
// up and nothing moves on that connection, a second connection asks the
// scheduler how the job stands, and what it tells goes to the program as a
// sign of life: a forwarder between the two (an SSH tunnel, a proxy) may
// take the whole document at once and pass it on slowly.
//
// Requests and their answers, or "failed" with what went wrong:
//   select                      -> selected NAME INSTANCE? (OPTION VALUE)...
//   start NAME INSTANCE? (OPTION VALUE)...
//                               -> started JOB DPI-X DPI-Y (media: WIDTH LENGTH
//                                  LEFT BOTTOM RIGHT TOP, in 1/100 mm, or none)
//   print PATIENCE, with the document
//                               -> printed
//   cancel                      -> cancelled
// where INSTANCE? is "-" for none, else "=" and the instance's name, and
// PATIENCE the program's, in milliseconds. Meanwhile it tells the program:
//   link, with a connection     a new connection to the scheduler
//   written                     the whole document is in the connection
//   alive                       the scheduler holds the job and takes it in
//   login WHERE USER again?     the scheduler asks who prints; answered with
//                               "credentials USER PASSWORD" or "declined"
// A password lives in this process for the length of one print; the program
// ends the process once that print is over.
// usage: pravolin-print LIBCUPS PROGRAM-PID, its channel at descriptor 3.
#include "print/CupsLibrary.h"
#include "print/EPrinter.h"
#include "print/PrintChannel.h"

#include <linux/sockios.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every IPP Everywhere printer supports 300 dpi; used when CUPS names no resolution.
constexpr int FallbackDpi = 300;
// How long diagnosing a failed connection may take.
constexpr int ConnectTimeoutMs = 5000;
// libcups's own waits for the scheduler: the program judges the scheduler's
// silence itself and ends this process when it has had enough.
constexpr double LibcupsTimeout = 24 * 3600.0;
// Size of the pieces the document goes up in.
constexpr std::size_t DocumentPiece = 16384;
// How many times the user is asked who prints in one print, a refused
// answer asking again; libcups alone would ask without end.
constexpr int LoginAttempts = 3;
// The job's state is asked for once libcups has waited on the document's
// connection for this share of the program's patience with nothing moving,
// and again each time after that: a few looks before the program gives up.
constexpr int LooksPerPatience = 5;
// With the whole document on its way, a job the scheduler goes on taking in
// counts as a sign of life for this many patiences since anything last
// changed: by then the scheduler itself has given up a request that brought
// nothing (cupsd's Timeout, 300 s by default).
constexpr int PatiencesOfIntake = 10;

bool Refused(ipp_status_t status) { return status >= IPP_STATUS_REDIRECTION_OTHER_SITE; }

// The socket a connection stands on, whatever descriptor it has.
ino_t SocketOf(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 ? status.st_ino : 0;
}

// Bytes the connection holds that the other end has not taken yet: they
// change as the document goes out and as the other end takes it in.
int Unsent(int fd) {
  int queued = 0;
  return ioctl(fd, SIOCOUTQ, &queued) == 0 ? queued : -1;
}

// A password callback that never answers: a look at the job asks nobody.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// What the scheduler tells of a job.
struct TJobState {
  int State = 0;
  int KOctets = -1;
  std::string Reasons;
  bool operator==(const TJobState&) const = default;
};

// What went wrong, as the program tells it (Printer.cpp reads these).
struct TFailure {
  std::vector<std::string> Texts;
};

TFailure SystemFailure(int code) { return {{"failed", "system", std::to_string(code)}}; }

TFailure RefusalFailure(const TCupsLibrary& cups) { return {{"failed", "refused", cups.cupsLastErrorString()}}; }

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

class TPrintProcess {
public:
  TPrintProcess(int channel, std::string cupsFile) : Channel(channel), CupsFile(std::move(cupsFile)) {
    // Kept out of the swap where the system allows it.
    mlock(Password.data(), Password.size());
  }
  ~TPrintProcess() {
    Disconnect();
    if (FCups) DropJob();
    explicit_bzero(Password.data(), Password.size());
  }
  TPrintProcess(const TPrintProcess&) = delete;
  TPrintProcess& operator=(const TPrintProcess&) = delete;

  // Answers one request.
  void Answer(const TPrintMessage& request) {
    TPrintMessage answer;
    try {
      answer.Texts = Handle(request);
    } catch (const TFailure& failure) {
      // The connection may stand in the middle of a request: the next
      // exchange starts on a new one.
      Disconnect();
      // The user would not say who prints: whatever failed after that says nothing more.
      answer.Texts = Declined ? std::vector<std::string>{"failed", "declined"} : failure.Texts;
    } catch (const Exception& error) {
      Disconnect();
      answer.Texts = {"failed", "message", error.Message()};
    }
    SendPrintMessage(Channel, answer);
  }

private:
  std::vector<std::string> Handle(const TPrintMessage& request) {
    const std::string& kind = request.At(0);
    if (kind == "select") return Select();
    if (kind == "start") return Start(request);
    if (kind == "print") return Print(request.Fd, request.IntegerAt(1));
    if (kind == "cancel") {
      Cancel();
      return {"cancelled"};
    }
    return {"failed", "system", std::to_string(EINVAL)};
  }

  const TCupsLibrary& Cups() {
    if (!FCups) {
      FCups = LoadCupsLibrary(CupsFile);
      AnswerLogins();
    }
    return *FCups;
  }

  // The scheduler asking who prints asks the user, through the program.
  void AnswerLogins() {
    FCups->cupsSetPasswordCB2(
        [](const char*, http_t* http, const char*, const char*, void* self) {
          return static_cast<TPrintProcess*>(self)->Login(http);
        },
        this);
  }

  // libcups's question for the password of the connection http: the answer
  // the user gave in this print, else the user's own answer to the program's
  // box. A connection that asks again was refused what it was given.
  const char* Login(http_t* http) {
    const TCupsLibrary& cups = *FCups;
    const bool refused = http == AnsweredFor;
    if (Declined) return nullptr;
    if (!refused && HasPassword) {
      AnsweredFor = http;
      return Password.data();
    }
    if (Asked >= LoginAttempts) return nullptr;
    ++Asked;
    const std::string where = Name.empty() ? std::string(cups.cupsServer()) : Name;
    SendPrintMessage(Channel, {{"login", where, cups.cupsUser(), refused ? "again" : ""}});
    TPrintMessage answer;
    if (ReceivePrintMessage(Channel, answer, true) != TReceived::Message || answer.At(0) != "credentials" ||
        answer.At(1).empty() || answer.At(2).size() >= Password.size()) {
      answer.Wipe();
      Declined = true;
      return nullptr;
    }
    cups.cupsSetUser(answer.At(1).c_str());
    explicit_bzero(Password.data(), Password.size());
    answer.At(2).copy(Password.data(), Password.size() - 1);
    HasPassword = true;
    answer.Wipe();
    AnsweredFor = http;
    return Password.data();
  }

  http_t* Http() {
    if (Link) return Link;
    const TCupsLibrary& cups = Cups();
    Link = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                             ConnectTimeoutMs, nullptr);
    if (!Link) {
      const int error = SchedulerConnectError(cups);
      throw SystemFailure(error != 0 ? error : EHOSTUNREACH);
    }
    cups.httpSetTimeout(Link, LibcupsTimeout, nullptr, nullptr);
    LinkSocket = 0;
    Relink();
    return Link;
  }

  // The program watches the connection for signs of life, on whatever
  // socket it stands: libcups connects again after the scheduler asked who
  // prints.
  void Relink() {
    if (!Link) return;
    const int fd = FCups->httpGetFd(Link);
    const ino_t socket = SocketOf(fd);
    if (socket == LinkSocket) return;
    LinkSocket = socket;
    SendPrintMessage(Channel, {{"link"}, fd});
  }

  void Disconnect() {
    if (Link) {
      // libcups's copy of the login, encoded, goes before the connection does.
      if (char* login = FCups->httpGetAuthString(Link)) explicit_bzero(login, std::strlen(login));
      FCups->httpClose(Link);
    }
    Link = nullptr;
    AnsweredFor = nullptr;
    if (Look) FCups->httpClose(Look);
    Look = nullptr;
  }

  std::vector<std::string> Select() {
    const TCupsLibrary& cups = Cups();
    // cupsGetNamedDest answers only with a destination CUPS lists, so a
    // default that names a missing printer comes back as "not found" too.
    cups_dest_t* found = cups.cupsGetNamedDest(Http(), nullptr, nullptr);
    Relink();
    if (!found) {
      const ipp_status_t status = cups.cupsLastError();
      const std::string text = cups.cupsLastErrorString();
      if (const int error = SchedulerConnectError(cups)) throw SystemFailure(error);
      if (status == IPP_STATUS_ERROR_NOT_FOUND) throw TFailure{{"failed", "nodefault"}};
      throw TFailure{{"failed", "status", std::to_string(status), text}};
    }
    std::vector<std::string> answer{"selected", found->name, found->instance ? std::string("=") + found->instance : "-"};
    for (int i = 0; i < found->num_options; ++i) {
      answer.emplace_back(found->options[i].name);
      answer.emplace_back(found->options[i].value);
    }
    cups.cupsFreeDests(1, found);
    return answer;
  }

  // The destination the program selected, with the program's job settings as
  // its options.
  void TakeDestination(const TPrintMessage& request) {
    const TCupsLibrary& cups = Cups();
    DropJob();
    Name = request.At(1);
    Instance = request.At(2).rfind('=', 0) == 0 ? std::optional(request.At(2).substr(1)) : std::nullopt;
    Dest = {};
    Dest.name = Name.data();
    Dest.instance = Instance ? Instance->data() : nullptr;
    for (std::size_t i = 3; i + 1 < request.Texts.size(); i += 2)
      Dest.num_options = cups.cupsAddOption(request.Texts[i].c_str(), request.Texts[i + 1].c_str(), Dest.num_options,
                                            &Dest.options);
  }

  void DropJob() {
    if (Info) FCups->cupsFreeDestInfo(Info);
    Info = nullptr;
    if (Dest.options) FCups->cupsFreeOptions(Dest.num_options, Dest.options);
    Dest = {};
    JobId = 0;
  }

  std::vector<std::string> Start(const TPrintMessage& request) {
    TakeDestination(request);
    const TCupsLibrary& cups = *FCups;
    http_t* http = Http();
    Info = cups.cupsCopyDestInfo(http, &Dest);
    Relink();
    if (!Info) {
      // Over a failing link, the failure itself; else a destination the
      // scheduler no longer lists.
      if (const int error = LinkError(http)) throw SystemFailure(error);
      throw TFailure{{"failed", "badprinter"}};
    }

    int dpiX = FallbackDpi;
    int dpiY = FallbackDpi;
    if (ipp_attribute_t* resolution = cups.cupsFindDestDefault(http, &Dest, Info, "printer-resolution");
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
    std::vector<std::string> answer{"started", "", std::to_string(dpiX), std::to_string(dpiY)};
    for (const std::string& measure : Medium(http)) answer.push_back(measure);

    const ipp_status_t created = cups.cupsCreateDestJob(http, &Dest, Info, &JobId, "", Dest.num_options, Dest.options);
    Relink();
    if (Refused(created)) throw RefusalFailure(cups);
    answer[1] = std::to_string(JobId);
    return answer;
  }

  // The medium the job will be printed on, with its margins: the user's own
  // "media" choice when there is one, else the destination's default medium
  // as the scheduler reports it (for a queue with a PPD, the PPD's default
  // page size); libcups's own guess of the default would take the locale's
  // paper instead. CUPS gives sizes in hundredths of a millimetre.
  std::vector<std::string> Medium(http_t* http) {
    const TCupsLibrary& cups = *FCups;
    const char* media = cups.cupsGetOption("media", Dest.num_options, Dest.options);
    if (!media) {
      if (ipp_attribute_t* reported = cups.cupsFindDestDefault(http, &Dest, Info, "media"))
        media = cups.ippGetString(reported, 0, nullptr);
    }
    cups_size_t size{};
    if (!media || !cups.cupsGetDestMediaByName(http, &Dest, Info, media, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      // A medium the destination does not list, or a queue without media at all.
      const pwg_media_t* known = nullptr;
      if (media && !(known = cups.pwgMediaForPWG(media)) && !(known = cups.pwgMediaForLegacy(media)))
        known = cups.pwgMediaForPPD(media);
      if (!known) known = cups.pwgMediaForPWG("iso_a4_210x297mm");
      size = {};
      size.width = known->width;
      size.length = known->length;
    }
    return {std::to_string(size.width), std::to_string(size.length), std::to_string(size.left),
            std::to_string(size.bottom), std::to_string(size.right), std::to_string(size.top)};
  }

  std::vector<std::string> Print(int document, int patienceMs) {
    const TCupsLibrary& cups = *FCups;
    struct Closer {
      int Fd;
      ~Closer() {
        if (Fd >= 0) close(Fd);
      }
    } closer{document};
    if (!Info || JobId == 0) throw TFailure{{"failed", "badprinter"}};
    http_t* http = Http();
    // A failure before the whole document went up leaves no half job behind.
    const auto abandon = [&](const TFailure& failure) {
      Disconnect();
      Cancel();
      throw failure;
    };
    struct stat file{};
    if (fstat(document, &file) != 0) abandon(SystemFailure(errno));
    const off_t size = file.st_size;
    // The document goes up with its length told, not in chunks: the
    // scheduler takes a chunk whose data comes a second or more after its
    // size for the end of the request, and refuses the job for want of a
    // file, as over a slow SSH tunnel that carries the size alone.
    ipp_t* request = JobRequest(IPP_OP_SEND_DOCUMENT);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    cups.ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    const std::size_t length = cups.ippLength(request) + static_cast<std::size_t>(size);
    const http_status_t sent = cups.cupsSendRequest(http, request, PrinterResource().c_str(), length);
    cups.ippDelete(request);
    if (sent != HTTP_STATUS_CONTINUE) abandon(Failure(http));
    Relink();
    // While libcups waits on the connection with nothing moving, it calls
    // back, and the job is looked at meanwhile.
    Written = false;
    Quiet = std::chrono::milliseconds(std::max(50, patienceMs / LooksPerPatience));
    Intake = Quiet * LooksPerPatience * PatiencesOfIntake;
    LastState.reset();
    LastUnsent = -1;
    Changed = std::chrono::steady_clock::now();
    cups.httpSetTimeout(http, std::chrono::duration<double>(Quiet).count(),
                        [](http_t*, void* self) { return static_cast<TPrintProcess*>(self)->LookAtTheJob(); }, this);
    std::vector<char> piece(DocumentPiece);
    // The last piece ends the request: all of the document is then in the
    // connection, before the wait for the answer.
    for (off_t at = 0; at < size;) {
      const ssize_t read = pread(document, piece.data(), piece.size(), at);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) abandon(SystemFailure(errno));
      if (read == 0) abandon(SystemFailure(EIO));
      if (cups.cupsWriteRequestData(http, piece.data(), static_cast<std::size_t>(read)) != HTTP_STATUS_CONTINUE)
        abandon(Failure(http));
      at += read;
    }
    Written = true;
    SendPrintMessage(Channel, {{"written"}});
    // The scheduler's answer to the document, read here rather than through
    // cupsFinishDestDocument: that one reports the last error libcups saw, so
    // a connection closed without any answer would pass for success.
    ipp_t* answer = cups.cupsGetResponse(http, "/");
    cups.httpSetTimeout(http, LibcupsTimeout, nullptr, nullptr);
    if (!answer) {
      const int error = cups.httpError(http);
      Disconnect();
      return Outcome(error != 0 ? error : ECONNRESET);
    }
    const ipp_status_t status = cups.ippGetStatusCode(answer);
    cups.ippDelete(answer);
    if (Refused(status)) throw RefusalFailure(cups);
    return {"printed"};
  }

  // libcups has waited a while on the document's connection with nothing
  // moving: the scheduler, asked on a connection of its own, tells how the
  // job stands, and the program hears of it when the job has moved on, or
  // when it goes on taking in a document that left whole. The wait goes on
  // either way (1): the program judges the silence.
  int LookAtTheJob() {
    const auto now = std::chrono::steady_clock::now();
    const int unsent = Unsent(FCups->httpGetFd(Link));
    if (unsent != LastUnsent) Changed = now;
    LastUnsent = unsent;
    // Nobody is asked who prints for a look.
    FCups->cupsSetPasswordCB2(NoPassword, nullptr);
    const std::optional<TJobState> state = JobState();
    AnswerLogins();
    if (!state) return 1;
    const bool moved = LastState && state != LastState;
    if (moved) Changed = now;
    LastState = state;
    const bool gone = state->State == IPP_JSTATE_CANCELED || state->State == IPP_JSTATE_ABORTED;
    const bool onItsWay = Written && unsent == 0;
    if (!gone && (moved || (onItsWay && now - Changed < Intake))) SendPrintMessage(Channel, {{"alive"}});
    return 1;
  }

  // The job as the scheduler reports it, or nothing when it does not answer
  // within a look's time.
  std::optional<TJobState> JobState() {
    const TCupsLibrary& cups = *FCups;
    if (!Look) {
      Look = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                               static_cast<int>(Quiet.count()), nullptr);
      if (!Look) return std::nullopt;
      cups.httpSetTimeout(Look, std::chrono::duration<double>(Quiet).count(), nullptr, nullptr);
    }
    ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ipp_t* answer = cups.cupsDoRequest(Look, request, "/");
    if (!answer || Refused(cups.ippGetStatusCode(answer))) {
      if (answer) cups.ippDelete(answer);
      // The next look starts on a new connection.
      cups.httpClose(Look);
      Look = nullptr;
      return std::nullopt;
    }
    TJobState state;
    if (ipp_attribute_t* found = cups.ippFindAttribute(answer, "job-state", IPP_TAG_ENUM))
      state.State = cups.ippGetInteger(found, 0);
    if (ipp_attribute_t* found = cups.ippFindAttribute(answer, "job-k-octets", IPP_TAG_INTEGER))
      state.KOctets = cups.ippGetInteger(found, 0);
    if (ipp_attribute_t* found = cups.ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD))
      if (const char* reason = cups.ippGetString(found, 0, nullptr)) state.Reasons = reason;
    cups.ippDelete(answer);
    return state;
  }

  // A request about the job: on its printer, in the user's name.
  ipp_t* JobRequest(ipp_op_t operation) const {
    const TCupsLibrary& cups = *FCups;
    ipp_t* request = cups.ippNewRequest(operation);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri().c_str());
    cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", JobId);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    return request;
  }

  std::string PrinterUri() const {
    const char* printer = FCups->cupsGetOption("printer-uri-supported", Dest.num_options, Dest.options);
    return printer ? printer : "";
  }

  // Where on the scheduler the printer takes its requests: the path of its URI.
  std::string PrinterResource() const {
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (FCups->httpSeparateURI(HTTP_URI_CODING_ALL, PrinterUri().c_str(), scheme, sizeof scheme, user, sizeof user, host,
                               sizeof host, &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
      return "/";
    return resource;
  }

  // The system's error that broke the last exchange, or 0 when the
  // scheduler itself answered.
  int LinkError(http_t* http) const {
    const ipp_status_t status = FCups->cupsLastError();
    const bool local = status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    return local ? FCups->httpError(http) : 0;
  }

  // What failed in an exchange: the system's error, or what CUPS said.
  TFailure Failure(http_t* http) const {
    if (const int error = LinkError(http)) return SystemFailure(error);
    return RefusalFailure(*FCups);
  }

  // The whole document went up and its answer could not be read: the
  // scheduler, asked again on a new connection, tells whether it took the
  // job. A job it took may print, so it is never cancelled.
  std::vector<std::string> Outcome(int readError) {
    const TCupsLibrary& cups = *FCups;
    http_t* http = Http();
    ipp_t* request = JobRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ipp_t* answer = cups.cupsDoRequest(http, request, "/");
    if (!answer) {
      const int error = cups.httpError(http);
      throw SystemFailure(error != 0 ? error : readError);
    }
    ipp_attribute_t* state = cups.ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
    ipp_attribute_t* documents = cups.ippFindAttribute(answer, "number-of-documents", IPP_TAG_INTEGER);
    const int jobState = state ? cups.ippGetInteger(state, 0) : 0;
    const bool taken = !Refused(cups.ippGetStatusCode(answer)) && jobState != 0 &&
                       jobState != IPP_JSTATE_CANCELED && jobState != IPP_JSTATE_ABORTED &&
                       (!documents || cups.ippGetInteger(documents, 0) > 0);
    cups.ippDelete(answer);
    if (!taken) throw SystemFailure(readError);
    return {"printed"};
  }

  // Over a new connection: the one of the failed exchange may stand in the
  // middle of a request. Its own failure changes nothing for the user.
  void Cancel() {
    if (!Info || JobId == 0) return;
    Disconnect();
    try {
      FCups->cupsCancelDestJob(Http(), &Dest, JobId);
    } catch (const TFailure&) {
    }
    Disconnect();
    JobId = 0;
  }

  int Channel;
  std::string CupsFile;
  std::unique_ptr<const TCupsLibrary> FCups;
  http_t* Link = nullptr;
  ino_t LinkSocket = 0;  // the socket of Link the program watches
  // The looks at the job while its document goes up.
  http_t* Look = nullptr;
  bool Written = false;  // the whole document is in the connection
  std::chrono::milliseconds Quiet{0};
  std::chrono::milliseconds Intake{0};
  std::optional<TJobState> LastState;
  int LastUnsent = -1;
  std::chrono::steady_clock::time_point Changed;  // when anything last moved
  // Who prints, as the user said in this print.
  std::array<char, 256> Password{};
  bool HasPassword = false;
  http_t* AnsweredFor = nullptr;  // the connection given the password last
  int Asked = 0;
  bool Declined = false;
  std::string Name;
  std::optional<std::string> Instance;
  cups_dest_t Dest{};
  cups_dinfo_t* Info = nullptr;
  int JobId = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Gone with the program, even when libcups waits.
  if (argc != 3 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != std::atoi(argv[2])) return 2;
  // No core file and no other process of the user's reads its memory: it
  // may hold a password.
  prctl(PR_SET_DUMPABLE, 0);
  signal(SIGPIPE, SIG_IGN);
  TPrintProcess process(PrintChannelFd, argv[1]);
  for (;;) {
    TPrintMessage request;
    if (ReceivePrintMessage(PrintChannelFd, request, true) != TReceived::Message) return 0;
    process.Answer(request);
  }
}
