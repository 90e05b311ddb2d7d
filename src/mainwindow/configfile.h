#pragma once
// The configuration file: the classic configuration image kept in a text file
// of 148 lines of items (header "QUEP_cnf_Inst_Rev_02", then the image's
// fields in a fixed order, the signalling bytes 0 to 126 one per line, and the
// impulse width). It does not hold gLpTxt, gCfLc, gSdA, gPrgSnz index 127 nor
// the instrument type: opening a file leaves them as they are.
#include <QByteArray>
#include <QString>

struct ProgramState;
class QWidget;

// The header item of every configuration file.
inline constexpr const char* kCabecalhoCnf = "QUEP_cnf_Inst_Rev_02";

// The file dialogs' filter; the second entry, "configuração (*.dat)", is
// selected first. No extension is added to a name typed without one.
QString filtroArquivoCnf();

// The image as the file's bytes (Windows-1252, CR LF), with the header item in
// place of gCabArq. Signalling bytes missing from a short gPrgSnz are written
// as 0. Whatever the reader took from a file can be written back; an empty
// result only when a field holds a number that is not finite, with the reason
// in *err.
QByteArray configParaArquivo(const ProgramState& st, QString* err = nullptr);

// Loads a file's bytes into the image, all or nothing: the whole file is read
// and checked first, and only a good file changes the image. A good file has
// the header as its first item (a text, case counts), at least the 266 items
// of the 148 lines (further items are ignored) and signalling bytes that are
// empty (0) or numbers, or texts holding numbers, that round to 0..255. Any
// other file leaves the image as it was and returns false with the reason in
// *err. On success gCabArq holds the header.
bool configDeArquivo(const QByteArray& bytes, ProgramState& st, QString* err = nullptr);

// "Abrir": asks for a file (open dialog in the last configuration folder) and
// loads it. A cancelled dialog does nothing. A file that cannot be read, or
// that is not a good configuration file, leaves the image and the folder as
// they were and says so in a message box. After a load the chosen file's
// folder becomes the last configuration folder mDirArqCnf.
void abrirArquivoCnf(ProgramState& st, QWidget* parent = nullptr);

// "Salvar" and "Salvar Como": asks for a file name (save dialog in the last
// configuration folder) and writes the image to it through a temporary file
// renamed into place. A cancelled dialog does nothing. A failure leaves the
// old file, the image and the folder as they were and says so in a message
// box. After a save gCabArq holds the header and the file's folder becomes the
// last configuration folder.
void salvarArquivoCnf(ProgramState& st, QWidget* parent = nullptr);
