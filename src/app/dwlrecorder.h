#pragma once
// The download file: configuration-write frames recorded on a PC without an
// instrument, to be sent to an instrument later.
//
// The screens that configure a network master (and the SOV144 RS485 screen)
// hand every frame they build to the link's offline recorder. While the
// download screen holds a file open, DwlRecorder appends each configuration
// write (function 69) to it; frames of other functions are not kept.
//
// Layout of a ".dwl" file (offsets 0-based; numbers high byte first):
//   0..3    magic 9, 2, 20, 6
//   10..11  instrument type code when the file was started
//   49..50  number of records
//   59..62  end position: the 1-based position where the next record starts
//   99..    the records, the first at 1-based position 100
// A record at position p: the count byte n (frame bytes without CRC, plus 1),
// then the n - 1 frame bytes (address, 69, start, count, data), then the
// frame's CRC low byte. The writer also puts the CRC high byte after it,
// where the next record's count byte goes; after the last record that byte
// stays, at the end position. A new file is the 51-byte header alone.
#include "link/linkstate.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QWidget;

namespace ArquivoDwl {

inline constexpr int kTamanhoCabecalho = 51;   // bytes of a new file
inline constexpr int kPrimeiraPosicao = 100;   // 1-based position of the first record
inline constexpr int kPosContagem = 49;
inline constexpr int kPosFim = 59;
inline constexpr int kPosTipo = 10;
inline constexpr int kMaxQuadro = 254;         // frame bytes without CRC that a count byte can name
// The largest file the layout can describe: 65535 records of the longest frame.
inline constexpr qint64 kMaxArquivo = kPrimeiraPosicao + 65535LL * (kMaxQuadro + 2);

// The header of a new file for an instrument type.
QByteArray cabecalho(int tipo);
// The bytes of one record for a frame with its CRC: count byte, frame
// without CRC, CRC low byte, CRC high byte (the last one is overwritten by
// the next record).
QByteArray registro(const QByteArray& quadroComCrc);

// A file's contents, checked whole.
struct Conteudo {
    int tipo = 0;
    int contagem = 0;   // the header's record count
    qint64 fim = 0;     // the header's end position
    std::vector<QByteArray> quadros;   // each record's frame without CRC, in file order
};

enum class Erro {
    Nenhum,
    Magica,      // not a download file
    Cabecalho,   // the file ends inside its 51-byte header
    Fim,         // the end position lies outside the file or between records
    Registro,    // a record is cut short, not a configuration write, or its CRC byte is wrong
    Contagem     // the header's record count differs from the records found
};

// Checks a whole file: the magic, the whole header, every record (function
// 69, its byte-count field matching the record's length, its CRC low byte)
// from position 100 up to exactly the end position, the end position inside
// the file, and the header's record count (modulo 65536, as it is written)
// against the records found. A file without records may hold the end
// position 0 (a file started and finished with nothing recorded).
// *registroRuim gets the 1-based number of the first bad record.
std::optional<Conteudo> verificar(const QByteArray& arquivo, Erro* erro = nullptr, int* registroRuim = nullptr);

// The model name of a type code ("LYS 144", "ROQ 300", ...); empty for a
// code without one.
QString nomeModelo(int tipo);

} // namespace ArquivoDwl

// The recorder behind the link's offline option: one download file at a time.
// The download screen owns it while the screen exists and drives it; every
// screen that records reaches it through the shared recorder pointer.
class DwlRecorder : public FrameRecorder {
public:
    // Registers itself as the shared recorder; `tela` is the download screen.
    DwlRecorder(DwlRecorderState& estado, QWidget* tela);
    ~DwlRecorder() override;
    DwlRecorder(const DwlRecorder&) = delete;
    DwlRecorder& operator=(const DwlRecorder&) = delete;

    // Starts a file for recording with a fresh header. An existing file is
    // not emptied: its header area up to the first record is cleared, so its
    // old count and end position are gone, and bytes behind the end position
    // are never read. False when the file cannot be opened or written.
    bool iniciar(const QString& caminho, int tipo);

    enum class Abertura { Aberto, NaoAbriu, Incompativel, GrandeDemais };
    // Opens an existing file, checked whole, to send it and to go on
    // recording into it. A file already open is closed first. *erro gets why
    // an incompatible file was refused.
    Abertura abrir(const QString& caminho, ArquivoDwl::Conteudo* conteudo = nullptr,
                   ArquivoDwl::Erro* erro = nullptr);

    // Closes the file; recording stops.
    void finalizar();

    bool aberto() const;
    int contagem() const { return contagem_; }
    qint64 fim() const { return fim_; }
    QString caminho() const { return caminho_; }

    // The open file as it stands now, checked whole; none when it fails a check.
    std::optional<ArquivoDwl::Conteudo> conteudo(ArquivoDwl::Erro* erro = nullptr, int* registroRuim = nullptr) const;

    // FrameRecorder: keeps a function-69 frame while a file is open.
    void Slv_Dd(const QByteArray& quadro) override;

    // Gives the focus back to the download screen when it is shown.
    void devolverFoco();

    // The download recorder of a program state; nullptr while the download
    // screen does not exist.
    static DwlRecorder* de(LinkShared& estado);
    // A screen that records closes: the download screen, when shown, gets the focus.
    static void aoFecharGravacao(LinkShared& estado);

private:
    bool escrever(qint64 posicao1, const QByteArray& bytes);

    DwlRecorderState& st_;
    QPointer<QWidget> tela_;
    std::unique_ptr<QFile> arq_;
    QString caminho_;
    int contagem_ = 0;
    qint64 fim_ = ArquivoDwl::kPrimeiraPosicao;
};
