/*
 * Simulates an InterBus board behind the driver's C calls. A request sent on the mailbox node is
 * served at once and its confirmation queued for the receive call, while the data node carries the
 * process image. Text commands, from a file applied when the mailbox node opens or through the
 * control call, set the modules, inputs and failures; reports tell what arrived. All of it works
 * on one board state under one mutex, and node calls succeed only while their node is open.
 */
#include "simboard.h"

#include "ibddiwnt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

// C linkage and default visibility keep the plain names exported even from a library built with
// hidden symbols.
#define IBDDISIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace ibddisim {

namespace {

using Words = std::vector<uint16_t>;

constexpr int MailboxNode = 1;
constexpr int DataNode = 2;
constexpr int ImageWords = IBS_PROCESS_IMAGE_BYTES / 2;
// What a board that no longer answers gives for the diagnostic request.
constexpr uint32_t ERR_DIAG_NO_ANSWER = 0xE0070007u;
// Answers not yet fetched are kept up to this many; older ones are dropped like a full mailbox.
constexpr size_t MailboxDepth = 16;
// Received requests kept for the "sent" report until it is read.
constexpr size_t SentLogDepth = 4096;
// A physical configuration answer holds at most this many devices in one mailbox buffer.
constexpr size_t MaxDevices = (IBS_MAILBOX_BYTES - 16) / 2;
// Diagnostic reads after a reset before the controller reports ready again.
constexpr int ReadyAfterReads = 3;

// Must stay above the global board, whose initializer copies it: globals of one file are
// constructed in order.
const Words DefaultModules = {0x0008, 0x0103, 0x0101, 0x047D};

// An answer waiting in the mailbox: its words, and the bytes of them the board hands over.
struct Answer {
    Words words;
    // May be less than the words take up, and may be odd, when a "short" command cuts the answer.
    size_t bytes;
};

// The initializers are also the state after a "reset" command, because resetBoard assigns a fresh
// Board; a new field needs its start value here.
struct Board {
    bool mailboxOpen = false;
    bool dataOpen = false;
    bool running = false;
    bool ready = true;
    int readyCountdown = 0;
    // Only holds back the return to ready after a controller reset; a board that is ready already
    // stays so.
    bool neverReady = false;
    bool refuseWrites = false;
    bool refuseReads = false;
    bool silentDiagnostics = false;
    Words modules = DefaultModules;
    // Holds confirmation codes, not request codes: 0x9303 silences the answer to 0x1303.
    std::set<uint16_t> withheld;
    bool withholdAll = false;
    std::set<uint16_t> negative;
    std::map<uint16_t, size_t> cut; // confirmation code -> bytes handed over
    // Devices that leave the bus once the next physical configuration has been answered.
    uint16_t unplugAfterRead = 0;
    uint16_t faultBits = 0;
    uint16_t faultParam = 0;
    std::deque<Answer> answers;
    std::deque<Words> sent;
    uint16_t inputs[ImageWords] = {};
    uint16_t outputs[ImageWords] = {};
    unsigned reads = 0;
    unsigned writes = 0;
    unsigned opened = 0;
};

// Not recursive. The helpers that touch the board expect it to be held, whereas control, report
// and applyEnvironmentFile lock it themselves and must be called without it.
std::mutex mutex;
Board board;

// The open flags and the open count outlive a reset, since the commands can run while a caller
// holds open nodes. Queued answers, the sent log and the read and write counts do not.
void resetBoard()
{
    const unsigned opened = board.opened;
    const bool mailboxOpen = board.mailboxOpen;
    const bool dataOpen = board.dataOpen;
    board = Board();
    board.opened = opened;
    board.mailboxOpen = mailboxOpen;
    board.dataOpen = dataOpen;
}

std::string hex(uint16_t w)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", unsigned(w));
    return text;
}

// Reads hexadecimal with or without the 0x prefix, so "10" is 16. On failure the value stays as it
// was.
bool parseWord(const std::string& text, uint16_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // Rejects trailing characters as well as numbers over 16 bits; an overflow in strtoul gives
    // its maximum and fails here too.
    if (*end != '\0' || v > 0xFFFF)
        return false;
    value = uint16_t(v);
    return true;
}

bool parseSwitch(const std::string& text, bool& value)
{
    if (text == "on")
        value = true;
    else if (text == "off")
        value = false;
    else
        return false;
    return true;
}

// Queues one confirmation unless its code is withheld. The caller must hold the mutex.
void answer(uint16_t code, Words params)
{
    if (board.withholdAll || board.withheld.count(code))
        return;
    // The message starts with its code and the number of parameter words; a cut does not change
    // that count, so a shortened answer announces more than it delivers.
    Words message{code, uint16_t(params.size())};
    message.insert(message.end(), params.begin(), params.end());
    const auto cut = board.cut.find(code);
    const size_t whole = message.size() * 2;
    // A cut can only shorten. A confirmation with one parameter is 3 words or 6 bytes: a cut of 4
    // gives 4 bytes, a cut of 32 still gives 6.
    const size_t bytes = cut == board.cut.end() ? whole : std::min(cut->second, whole);
    board.answers.push_back({std::move(message), bytes});
    while (board.answers.size() > MailboxDepth)
        board.answers.pop_front();
}

// Zero confirms positively. Services that answer without a result word are not affected by the
// "negative" command.
uint16_t result(uint16_t code)
{
    return board.negative.count(code) ? 0x0001 : 0x0000;
}

// One request of the access library, as the board's firmware would take it.
void serve(const Words& request)
{
    const uint16_t code = request.empty() ? 0 : request[0];
    switch (code) {
    case 0x1303: // alarm stop
        board.running = false;
        answer(0x9303, {});
        break;
    case 0x0750: // set value
        answer(0x8750, {result(0x8750)});
        break;
    case 0x0710: // create configuration
        answer(0x8710, {result(0x8710)});
        break;
    case 0x0714: // reset module error
        answer(0x8714, {result(0x8714)});
        break;
    case 0x0760: // confirm diagnostics
        // A fault set by command stays in the diagnostic registers until this request, a new
        // "fault" command or a board reset.
        board.faultBits = 0;
        board.faultParam = 0;
        answer(0x8760, {});
        break;
    case 0x030B: { // read physical configuration: six words of frame data, then the devices
        Words params{0x0001, uint16_t(board.modules.size()), 0x0000, 0x0000, 0x0000, 0x0000};
        // Two header words and the six frame words fill the 16 bytes that MaxDevices leaves free.
        // The list is capped, but the device count in the parameters is not.
        const size_t n = std::min(board.modules.size(), MaxDevices);
        params.insert(params.end(), board.modules.begin(), board.modules.begin() + long(n));
        answer(0x830B, params);
        // Runs after the answer is built, so this answer still shows the devices. With four
        // modules and a count of 1, it lists four and the next one three. The minimum keeps the
        // subtraction from going below zero.
        const size_t gone = std::min<size_t>(board.unplugAfterRead, board.modules.size());
        board.modules.resize(board.modules.size() - gone);
        board.unplugAfterRead = 0;
        break;
    }
    case 0x0701: // start data transfer
        // A refused start leaves the running state as it was.
        if (result(0x8701) == 0)
            board.running = true;
        answer(0x8701, {result(0x8701)});
        break;
    case 0x0956: // reset controller: no confirmation, not ready for a while
        board.running = false;
        board.ready = false;
        board.readyCountdown = ReadyAfterReads;
        // Confirmations from before the reset are lost, so a caller cannot take one for the answer
        // to a later request.
        board.answers.clear();
        std::fill(std::begin(board.outputs), std::end(board.outputs), uint16_t(0));
        break;
    default: // an unknown service: the negative confirmation of its code
        answer(uint16_t(code | 0x8000), {0x0001});
        break;
    }
}

// Applies one command line and returns false if it is not understood; blank and comment lines
// count as understood. The caller must hold the mutex.
bool applyLine(const std::string& raw)
{
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return true;
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    if (verb == "reset" && args == 0) {
        resetBoard();
        return true;
    }
    if (verb == "modules") {
        // Collected apart from the board, so a bad word leaves the old modules in place. The verb
        // alone sets an empty bus.
        Words modules;
        for (size_t i = 1; i < words.size(); ++i) {
            uint16_t w;
            if (!parseWord(words[i], w))
                return false;
            modules.push_back(w);
        }
        board.modules = modules;
        return true;
    }
    if ((verb == "withhold" || verb == "negative") && args == 1) {
        std::set<uint16_t>& codes = verb == "withhold" ? board.withheld : board.negative;
        if (words[1] == "none") {
            codes.clear();
            // "withhold none" also ends "withhold all", while "negative none" leaves it in force.
            board.withholdAll = board.withholdAll && verb != "withhold";
            return true;
        }
        if (words[1] == "all" && verb == "withhold") {
            board.withholdAll = true;
            return true;
        }
        uint16_t code;
        if (!parseWord(words[1], code))
            return false;
        codes.insert(code);
        return true;
    }
    if (verb == "short" && args == 1 && words[1] == "none") {
        board.cut.clear();
        return true;
    }
    if (verb == "short" && args == 2) {
        uint16_t code, bytes;
        // The byte count is hexadecimal too: "short 830B 10" hands over 16 bytes of that answer.
        if (!parseWord(words[1], code) || !parseWord(words[2], bytes) || bytes == 0)
            return false;
        board.cut[code] = bytes;
        return true;
    }
    if (verb == "stop" && args == 0) {
        board.running = false;
        return true;
    }
    // The count waits on the board until the next physical configuration request uses it and sets
    // it back to 0.
    if (verb == "unplug-after-read" && args == 1)
        return parseWord(words[1], board.unplugAfterRead);
    if (verb == "never-ready" && args == 1)
        return parseSwitch(words[1], board.neverReady);
    if (verb == "refuse-writes" && args == 1)
        return parseSwitch(words[1], board.refuseWrites);
    if (verb == "refuse-reads" && args == 1)
        return parseSwitch(words[1], board.refuseReads);
    if (verb == "silent-diagnostics" && args == 1)
        return parseSwitch(words[1], board.silentDiagnostics);
    if (verb == "input" && args == 2) {
        uint16_t index, value;
        // The index is checked before use, as it addresses the fixed input array directly.
        if (!parseWord(words[1], index) || index >= ImageWords || !parseWord(words[2], value))
            return false;
        board.inputs[index] = value;
        return true;
    }
    if (verb == "fault" && args == 2)
        return parseWord(words[1], board.faultBits) && parseWord(words[2], board.faultParam);
    // Unknown verbs and known ones with the wrong number of arguments end here.
    return false;
}

void copyVersion(T_DDI_VERSION_INFO* info, const char* vendor, const char* name, const char* revision,
                 const char* date, uint16_t number)
{
    // Clearing first and copying at most size - 1 characters keeps every text terminated, even one
    // that is too long.
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->vendor, vendor, sizeof info->vendor - 1);
    std::strncpy(info->name, name, sizeof info->name - 1);
    std::strncpy(info->revision, revision, sizeof info->revision - 1);
    std::strncpy(info->dateTime, date, sizeof info->dateTime - 1);
    info->revNumber = number;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    // The text must be longer than the suffix, so a node named just "_M" is not accepted.
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

} // namespace

bool control(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mutex);
    return applyLine(line);
}

// Fills text for "sent", "outputs" or "status"; for other names it returns false and leaves text
// alone.
bool report(const std::string& what, std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::ostringstream out;
    if (what == "sent") {
        for (const Words& message : board.sent) {
            for (size_t i = 0; i < message.size(); ++i)
                out << (i ? " " : "") << hex(message[i]);
            out << '\n';
        }
        // Reading empties the log, so a request shows up in one report only. The other reports
        // change nothing.
        board.sent.clear();
    }
    else if (what == "outputs") {
        out << "writes=" << board.writes;
        for (uint16_t w : board.outputs)
            out << ' ' << hex(w);
    }
    else if (what == "status") {
        out << "running=" << board.running << " ready=" << board.ready << " reads=" << board.reads
            << " writes=" << board.writes << " opened=" << board.opened;
    }
    else {
        return false;
    }
    text = out.str();
    return true;
}

// Without the variable, or with an unreadable file, the board keeps its state, including commands
// given earlier through control.
void applyEnvironmentFile()
{
    const char* path = std::getenv("TARN_IBDDIWNT_SIM");
    if (!path || !*path)
        return;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "ibddiwnt simulator: cannot read %s\n", path);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The file starts from the default board, so earlier commands do not mix with it. A line that
    // is not understood is reported and skipped, and the rest still apply.
    resetBoard();
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        if (!applyLine(line))
            std::fprintf(stderr, "ibddiwnt simulator: %s:%d: not understood: %s\n", path, number,
                         line.c_str());
    }
}

} // namespace ibddisim

using namespace ibddisim;

IBDDISIM_EXPORT uint32_t DDI_DevOpenNode(const char* nodeName, int accessMode, int* nodeHandle)
{
    if (!nodeName || !nodeHandle || accessMode != DDI_RW)
        return ERR_INVLD_PARAM;
    const std::string name(nodeName);
    const bool mailbox = endsWith(name, "_M");
    if (!mailbox && !endsWith(name, "_D"))
        return ERR_NODE_NOT_PRESENT;
    // Must come before the lock below, because it takes the same mutex itself. It runs on each
    // opening of a mailbox node, but not for a data node.
    if (mailbox)
        applyEnvironmentFile();
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    (mailbox ? board.mailboxOpen : board.dataOpen) = true;
    ++board.opened;
    *nodeHandle = mailbox ? MailboxNode : DataNode;
    return ERR_OK;
}

IBDDISIM_EXPORT uint32_t DDI_DevCloseNode(int nodeHandle)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    // Any handle but the mailbox one binds to the data flag, so the next check must reject unknown
    // handles before the flag is changed.
    bool& open = nodeHandle == MailboxNode ? board.mailboxOpen : board.dataOpen;
    if ((nodeHandle != MailboxNode && nodeHandle != DataNode) || !open)
        return ERR_INVLD_NODE_HD;
    open = false;
    // Answers not fetched go with the mailbox node.
    if (nodeHandle == MailboxNode)
        board.answers.clear();
    return ERR_OK;
}

IBDDISIM_EXPORT uint32_t DDI_GetInfo(int nodeHandle, int infoType, T_DDI_VERSION_INFO* info)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != MailboxNode || !board.mailboxOpen)
        return ERR_INVLD_NODE_HD;
    if (!info)
        return ERR_INVLD_PARAM;
    if (infoType == DDI_INFO_DDI)
        copyVersion(info, "Tarn", "simulated Device Driver Interface", "1.00", "2026-12-13", 100);
    else if (infoType == DDI_INFO_DRV)
        copyVersion(info, "Tarn", "simulated InterBus G4 board", "2.10", "2026-12-13", 210);
    else
        return ERR_INVLD_PARAM;
    return ERR_OK;
}

IBDDISIM_EXPORT uint32_t GetIBSDiagnostic(int nodeHandle, T_IBS_DIAG* diag)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != MailboxNode || !board.mailboxOpen)
        return ERR_INVLD_NODE_HD;
    if (!diag)
        return ERR_INVLD_PARAM;
    // Returns before the countdown, so unanswered reads do not bring the board closer to ready.
    if (board.silentDiagnostics)
        return ERR_DIAG_NO_ANSWER;
    // The countdown moves only while the board is not ready and "never-ready" is off. After a
    // reset it goes 3, 2, 1, 0: two reads report not ready and the third reports ready.
    if (!board.ready && !board.neverReady && --board.readyCountdown <= 0)
        board.ready = true;
    diag->state_reg = uint16_t((board.running ? IBS_DIAG_RUNNING : 0) | (board.ready ? IBS_DIAG_READY : 0) |
                               board.faultBits);
    diag->diag_para_reg = board.faultParam;
    return ERR_OK;
}

IBDDISIM_EXPORT uint32_t DDI_MXI_SndMessage(int nodeHandle, T_DDI_MXI_ACCESS* access)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != MailboxNode || !board.mailboxOpen)
        return ERR_INVLD_NODE_HD;
    if (!access || !access->msgBlk || access->msgLength < 2 || access->msgLength > IBS_MAILBOX_BYTES)
        return ERR_INVLD_PARAM;
    Words request;
    // Words travel high byte first: 0x07, 0x50 becomes 0x0750. An odd last byte is dropped.
    for (int i = 0; i + 1 < access->msgLength; i += 2)
        request.push_back(uint16_t((access->msgBlk[i] << 8) | access->msgBlk[i + 1]));
    // Logged before it is served, so requests whose confirmation is withheld show up in the report
    // too.
    board.sent.push_back(request);
    while (board.sent.size() > SentLogDepth)
        board.sent.pop_front();
    // Runs within this call, so any confirmation is already queued when the send returns.
    serve(request);
    return ERR_OK;
}

IBDDISIM_EXPORT uint32_t DDI_MXI_RcvMessage(int nodeHandle, T_DDI_MXI_ACCESS* access)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != MailboxNode || !board.mailboxOpen)
        return ERR_INVLD_NODE_HD;
    if (!access || !access->msgBlk)
        return ERR_INVLD_PARAM;
    if (board.answers.empty())
        return ERR_NO_MESSAGE;
    const Answer& message = board.answers.front();
    // On entry msgLength is the size of the caller's buffer. A longer message is discarded, so a
    // second call gets the next answer, not this one.
    if (message.bytes > access->msgLength) {
        board.answers.pop_front();
        return ERR_MSG_TOO_LONG;
    }
    // Only the bytes of the message are written; the rest of the buffer stays as the caller left it.
    for (size_t i = 0; i < message.bytes; ++i) {
        // Each word gives two bytes, high one first: 0x8750 becomes 0x87, 0x50. An odd cut ends
        // after a high byte.
        const uint16_t w = message.words[i / 2];
        access->msgBlk[i] = uint8_t(i % 2 ? w & 0xFF : w >> 8);
    }
    access->msgLength = uint16_t(message.bytes);
    board.answers.pop_front();
    return ERR_OK;
}

#ifndef IBDDISIM_WITHOUT_WRITEDATA
// Takes the whole process image or nothing. Defining IBDDISIM_WITHOUT_WRITEDATA builds a library
// that lacks this symbol.
IBDDISIM_EXPORT uint32_t DDI_DTI_WriteData(int nodeHandle, T_DDI_DTI_ACCESS* access)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != DataNode || !board.dataOpen)
        return ERR_INVLD_NODE_HD;
    if (!access || !access->data || access->length != IBS_PROCESS_IMAGE_BYTES)
        return ERR_INVLD_PARAM;
    // A refused write changes neither the outputs nor the write count.
    if (board.refuseWrites)
        return ERR_WRITE_REFUSED;
    for (int i = 0; i < ImageWords; ++i)
        board.outputs[i] = uint16_t((access->data[2 * i] << 8) | access->data[2 * i + 1]);
    ++board.writes;
    return ERR_OK;
}
#endif

// Hands out the inputs set by command, high byte first; written outputs are not fed back into
// them.
IBDDISIM_EXPORT uint32_t DDI_DTI_ReadData(int nodeHandle, T_DDI_DTI_ACCESS* access)
{
    std::lock_guard<std::mutex> lock(ibddisim::mutex);
    if (nodeHandle != DataNode || !board.dataOpen)
        return ERR_INVLD_NODE_HD;
    if (!access || !access->data || access->length != IBS_PROCESS_IMAGE_BYTES)
        return ERR_INVLD_PARAM;
    if (board.refuseReads)
        return ERR_READ_REFUSED;
    for (int i = 0; i < ImageWords; ++i) {
        access->data[2 * i] = uint8_t(board.inputs[i] >> 8);
        access->data[2 * i + 1] = uint8_t(board.inputs[i] & 0xFF);
    }
    ++board.reads;
    return ERR_OK;
}

// Returns 0 when the line was understood, otherwise -1, also for a null line.
IBDDISIM_EXPORT int IbDdiSim_Control(const char* line)
{
    return line && control(line) ? 0 : -1;
}

// Returns the full length without the terminator, even if the buffer took less, so a caller can
// detect a cut text. Fetching "sent" empties the log whatever the buffer size.
IBDDISIM_EXPORT int IbDdiSim_Report(const char* what, char* out, int size)
{
    std::string text;
    if (!what || !report(what, text))
        return -1;
    if (out && size > 0) {
        // One byte is kept for the terminator: a size of 5 copies at most 4 characters.
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return int(text.size());
}
