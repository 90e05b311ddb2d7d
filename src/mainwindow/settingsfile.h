#pragma once
// The settings file "QuepZQ.cnf" in the start directory: one line of the 14
// items of ProgramSettings (gTmrOut is item 13), kept from one run to the next.
#include <QString>

struct ProgramState;

// The settings file's name, always in the start directory.
inline constexpr const char* kArquivoQuepZQ = "QuepZQ.cnf";

// The settings file's path: gDirInicial/QuepZQ.cnf. The current directory is
// never used.
QString caminhoQuepZQ(const ProgramState& st);

// Start-up, from the creation of the signalling array to the folder default,
// in this order: gPrgSnz := 128 zero bytes; read the 14 items of the settings
// file in the start directory (st.gDirInicial must be set) into gIdioma,
// gPorta, gEndereco, gBdRt, gFmtByt, gTpCmn, mDirArqCnf, gTipoInstr,
// gMdmInStr, gMdmFone, gMdmCmd, gMdmStrIni, gTmrOut and gMdmCnx, each stored as
// soon as it is read; items after the 14th are ignored; then an unset or empty
// mDirArqCnf becomes the start directory.
//
// Items 2 and 3 must be numbers that fit a 16-bit signed integer (a fraction
// rounds half to even); an empty one gives 0; a text is a failure. gEndereco
// is 0 until item 3 is read. A reply time-out (item 13) above the most the
// main link waits is read as that most.
//
// Any failure (no file, a file that cannot be read, fewer than 14 items, item
// 2 or 3 not fitting) is silent: gIdioma := 3 and gPorta := 2 even if they
// were read, the items read before the failure keep their values, the later
// ones stay unset, and the last configuration folder becomes the start
// directory (for a missing or cut-off file even if it was read; otherwise
// when it is unset or empty, as on the normal path).
void lerQuepZQ(ProgramState& st);

// Writes the one line of the 14 items to the settings file in the start
// directory, through a temporary file renamed into place: a failure leaves the
// previous file as it was and returns false with the reason in *err. A text
// holding a double quote is written with the quote doubled; an item that
// cannot be written at all (a number that is not finite) is written empty,
// and the others as they are.
bool gravarQuepZQ(const ProgramState& st, QString* err = nullptr);
