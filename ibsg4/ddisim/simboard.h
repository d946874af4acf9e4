#pragma once

// The simulated InterBus G4 controller board behind our libibddiwnt.so: two nodes (mailbox and
// data), a mailbox that answers every service the access library uses, the 512-byte input and
// output images, the diagnostic status (bus running, controller ready) and the list of devices
// on the bus. One board per process, guarded by one mutex: the driver calls from its owner's
// thread while a test drives faults from another.
//
// Out of the box the bus carries the modules of the Voith SBX default module table: the bus
// coupler (0x0008), a digital input/output module (0x0103: one input and one output word), a
// digital output module (0x0101: one output word) and an analog output module (0x047D: four
// output words). That is one digital input word, two digital output words and four analog outputs.
//
// Faults and settings, one per line (from IbDdiSim_Control or the file TARN_IBDDIWNT_SIM names,
// which is read whenever the mailbox node is opened; "#" starts a comment, numbers are hexadecimal):
//   reset                    the board as it comes out of the box
//   modules <w> <w> ...      the device words of the bus in order (none: an empty bus)
//   withhold <code>|all|none the confirmation with that code is not sent (none: all are sent)
//   negative <code>|none     that confirmation carries result 0x0001 (refused)
//   short <code> <n>|none    that confirmation is handed over as its first <n> bytes only
//   stop                     the bus stops running now (until the next start data transfer)
//   unplug-after-read <n>    the next physical configuration answer still names every device,
//                            then the last <n> devices leave the bus (0: none)
//   never-ready on|off       after a reset the controller never reports ready again
//   refuse-writes on|off     process data writes are refused with 0xE0070004
//   refuse-reads on|off      process data reads are refused with 0xE0070006
//   silent-diagnostics on|off the diagnostic record is not read: every call answers 0xE0070007
//   input <index> <word>     input image word <index> (0 to 255)
//   fault <status> <param>   status bits added to the diagnostic status word, and its parameter
// Reports (IbDdiSim_Report):
//   sent      every mailbox message received since the last "sent", one line each, words as
//             "0x1303 0x0000"; the log is cleared
//   outputs   "writes=<n>" then the 256 output words as "0x0000" separated by blanks
//   status    "running=<0|1> ready=<0|1> reads=<n> writes=<n> opened=<n>"

#include <string>

namespace ibddisim {

// One line of the grammar above; false for a line that is not understood (nothing changes).
bool control(const std::string& line);
// The answer to one report; false for an unknown question.
bool report(const std::string& what, std::string& answer);
// Reads the file TARN_IBDDIWNT_SIM names, when set: the board is reset first, then every line
// applied. Lines not understood are written to stderr with their number.
void applyEnvironmentFile();

} // namespace ibddisim
