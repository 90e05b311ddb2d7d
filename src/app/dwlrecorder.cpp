/*
 * Writes and checks DWL files. A file starts with a header holding the magic bytes, the model
 * type, a record count and the end position. The header is followed by records, each a count byte
 * and then an EEPROM-write frame with its CRC. DwlRecorder owns the open file and registers itself
 * in the shared link state. While gDwlGrv is 1, Slv_Dd appends each EEPROM-write frame and then
 * rewrites the count and end in the header. iniciar starts a fresh header, while abrir verifies an
 * existing file and resumes at its end.
 */
#include "app/dwlrecorder.h"

#include "link/frame.h"
#include "platform/textfile.h"

#include <QFile>
#include <QWidget>

namespace ArquivoDwl {

namespace {
const char kMagica[4] = {9, 2, 20, 6};

// An index outside the data reads as 0, so a short file fails the checks instead of reading past
// its end.
int u8(const QByteArray& b, qint64 i) { return i >= 0 && i < b.size() ? std::uint8_t(b[i]) : 0; }

void put16(QByteArray& b, int pos, int v)
{
    b[pos] = char((v >> 8) & 0xFF);
    b[pos + 1] = char(v & 0xFF);
}

QByteArray palavra16(int v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

// Big-endian; 0x00012345 gives 00 01 23 45.
QByteArray palavra32(qint64 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}
} // namespace

QByteArray cabecalho(int tipo)
{
    // All bytes other than the magic and the type are zero, so the count and end start at 0;
    // readers treat an end of 0 as kPrimeiraPosicao.
    QByteArray b(kTamanhoCabecalho, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = kMagica[i];
    put16(b, kPosTipo, tipo & 0xFFFF);
    return b;
}

QByteArray registro(const QByteArray& quadroComCrc)
{
    // A frame of 10 bytes plus 2 CRC bytes gives n = 11, and the record is 13 bytes long.
    const int n = int(quadroComCrc.size()) - 1;   // frame bytes without CRC, plus 1
    QByteArray r;
    r.append(char(n));
    r.append(quadroComCrc);
    return r;
}

std::optional<Conteudo> verificar(const QByteArray& arquivo, Erro* erro, int* registroRuim)
{
    auto falha = [&](Erro e, int k) -> std::optional<Conteudo> {
        if (erro)
            *erro = e;
        if (registroRuim)
            *registroRuim = k;
        return std::nullopt;
    };
    for (int i = 0; i < 4; ++i)
        if (u8(arquivo, i) != std::uint8_t(kMagica[i]))
            return falha(Erro::Magica, 0);
    if (arquivo.size() < kTamanhoCabecalho)
        return falha(Erro::Cabecalho, 0);
    Conteudo c;
    c.tipo = (u8(arquivo, kPosTipo) << 8) | u8(arquivo, kPosTipo + 1);
    c.contagem = (u8(arquivo, kPosContagem) << 8) | u8(arquivo, kPosContagem + 1);
    for (int i = 0; i < 4; ++i)
        c.fim = (c.fim << 8) | u8(arquivo, kPosFim + i);

    // An end of 0 stands for a file with no records yet.
    const qint64 fim = c.fim == 0 ? kPrimeiraPosicao : c.fim;
    if (fim < kPrimeiraPosicao)
        return falha(Erro::Fim, 0);
    // pos is the 1-based position of a record's count byte, which is byte pos − 1 counted from 0;
    // the frame begins right after it.
    qint64 pos = kPrimeiraPosicao;   // 1-based
    while (pos < fim) {
        const int k = int(c.quadros.size()) + 1;
        if (pos - 1 >= arquivo.size())
            return falha(Erro::Fim, 0);
        const int n = u8(arquivo, pos - 1);
        // The CRC low byte at pos + n must be in the file.
        if (n < 7 || pos + n - 1 >= arquivo.size())
            return falha(Erro::Registro, k);
        const QByteArray quadro = arquivo.mid(pos, n - 1);
        const int funcao = std::uint8_t(quadro[1]);
        const int bytes = (std::uint8_t(quadro[4]) << 8) | std::uint8_t(quadro[5]);
        // Only EEPROM-write frames are accepted, and only when their byte count matches the
        // record's length.
        if (funcao != CodFuncao::EscreverEeprom || bytes != n - 7)
            return falha(Erro::Registro, k);
        // Only the CRC's low byte is checked, because the next record's count byte sits on the
        // high byte.
        if ((crc16(quadro) & 0xFF) != u8(arquivo, pos + n - 1))
            return falha(Erro::Registro, k);
        c.quadros.push_back(quadro);
        // Moving on by n + 1 puts the next count byte on this record's CRC high byte. With n = 11
        // at pos 100, the next record is at 112.
        pos += n + 1;
    }
    // The end lies right behind the last record, whose CRC high byte is there.
    if (pos != fim || (!c.quadros.empty() && fim > arquivo.size()))
        return falha(Erro::Fim, 0);
    // The writer counts every record it appends, modulo 65536.
    if (c.contagem != int(c.quadros.size() & 0xFFFF))
        return falha(Erro::Contagem, 0);
    if (erro)
        *erro = Erro::Nenhum;
    return c;
}

QString nomeModelo(int tipo)
{
    switch (tipo) {
    // An unknown type code gives an empty name.
    case 400: return QStringLiteral("KAV");
    case 391: return QStringLiteral("PUX 144");
    case 392: return QStringLiteral("PUX 96");
    case 385: return QStringLiteral("ROQ 30");
    case 386: return QStringLiteral("ROQ 50");
    case 387: return QStringLiteral("ROQ 60");
    case 388: return QStringLiteral("ROQ 300");
    case 397: return QStringLiteral("LYS 144");
    default: return QString();
    }
}

} // namespace ArquivoDwl

// ------------------------------------------------------------------ recorder

using namespace ArquivoDwl;

// Registers itself in the shared state with recording off until iniciar or abrir succeeds.
DwlRecorder::DwlRecorder(DwlRecorderState& estado, QWidget* tela) : st_(estado), tela_(tela)
{
    st_.recorder = this;
    st_.gDwlGrv = 0;
}

DwlRecorder::~DwlRecorder()
{
    // The registration is cleared only if it still points here, so a recorder registered later
    // keeps its entry.
    finalizar();
    if (st_.recorder == this)
        st_.recorder = nullptr;
}

bool DwlRecorder::aberto() const
{
    return arq_ && arq_->isOpen();
}

void DwlRecorder::finalizar()
{
    if (arq_) {
        arq_->close();
        arq_.reset();
    }
    caminho_.clear();
    st_.gDwlGrv = 0;
}

bool DwlRecorder::escrever(qint64 posicao1, const QByteArray& bytes)
{
    // posicao1 is 1-based, like every position in the format.
    return arq_->seek(posicao1 - 1) && arq_->write(bytes) == bytes.size();
}

bool DwlRecorder::iniciar(const QString& caminho, int tipo)
{
    // Any earlier file is closed first, even when the new one fails to open.
    finalizar();
    auto f = std::make_unique<QFile>(caminho);
    if (!f->open(QIODevice::ReadWrite))
        return false;
    // An existing file keeps its bytes; its header area up to the first
    // record is cleared, so no old count or end position survives.
    QByteArray cab = cabecalho(tipo);
    // Existing bytes past the header area are kept, but the count and end start over, so new
    // records overwrite the file from the first position.
    if (f->size() > cab.size())
        cab.append(QByteArray(int(qMin<qint64>(f->size(), kPrimeiraPosicao - 1)) - cab.size(), '\0'));
    arq_ = std::move(f);
    // On failure the file is released and recording stays off.
    if (!escrever(1, cab) || !arq_->flush()) {
        finalizar();
        return false;
    }
    caminho_ = caminho;
    contagem_ = 0;
    fim_ = kPrimeiraPosicao;
    st_.gDwlGrv = 1;
    return true;
}

DwlRecorder::Abertura DwlRecorder::abrir(const QString& caminho, Conteudo* conteudo, Erro* erro)
{
    finalizar();
    auto f = std::make_unique<QFile>(caminho);
    if (!f->open(QIODevice::ReadWrite))
        return Abertura::NaoAbriu;
    // A file larger than kMaxArquivo is reported and refused; the local QFile then closes it on
    // return.
    const std::optional<QByteArray> bytes = readOpenFileUpTo(*f, kMaxArquivo);
    if (!bytes) {
        reportFileTooLarge(caminho, kMaxArquivo);
        return Abertura::GrandeDemais;
    }
    const auto c = verificar(*bytes, erro);
    if (!c)
        return Abertura::Incompativel;
    arq_ = std::move(f);
    caminho_ = caminho;
    contagem_ = c->contagem;
    // Resuming at the stored end makes further records follow the last one.
    fim_ = c->fim == 0 ? kPrimeiraPosicao : c->fim;
    st_.gDwlGrv = 1;
    if (conteudo)
        *conteudo = *c;
    return Abertura::Aberto;
}

std::optional<Conteudo> DwlRecorder::conteudo(Erro* erro, int* registroRuim) const
{
    // The whole file is reread from its start, so records appended since abrir are checked too.
    if (!aberto() || !arq_->seek(0)) {
        if (erro)
            *erro = Erro::Magica;
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readOpenFileUpTo(*arq_, kMaxArquivo);
    if (!bytes) {
        if (erro)
            *erro = Erro::Fim;
        return std::nullopt;
    }
    return verificar(*bytes, erro, registroRuim);
}

void DwlRecorder::Slv_Dd(const QByteArray& quadro)
{
    // Nothing is recorded unless recording is on and the file is open.
    if (st_.gDwlGrv != 1 || !aberto())
        return;
    if (quadro.size() < 4 || std::uint8_t(quadro[1]) != CodFuncao::EscreverEeprom)
        return;
    // n is the frame length including its CRC, minus 1, which is the record's count byte.
    const int n = int(quadro.size()) - 1;
    if (n - 1 > kMaxQuadro)
        return;   // a count byte cannot name it
    // The record first, then the header that counts it.
    if (!escrever(fim_, registro(quadro)))
        return;
    // The count and end only advance after the record's bytes are written.
    ++contagem_;
    fim_ += 1 + n;
    // The count is stored modulo 65536 in two bytes and the end in four, both big-endian.
    escrever(kPosContagem + 1, palavra16(contagem_ & 0xFFFF));
    escrever(kPosFim + 1, palavra32(fim_));
    arq_->flush();
}

void DwlRecorder::devolverFoco()
{
    // Focus returns only to a screen that is still shown.
    if (tela_ && tela_->isVisible()) {
        tela_->raise();
        tela_->activateWindow();
    }
}

DwlRecorder* DwlRecorder::de(LinkShared& estado)
{
    // Gives null when no recorder is registered or the registered one is not a DwlRecorder.
    return dynamic_cast<DwlRecorder*>(estado.recorder);
}

void DwlRecorder::aoFecharGravacao(LinkShared& estado)
{
    if (DwlRecorder* g = de(estado))
        g->devolverFoco();
}
