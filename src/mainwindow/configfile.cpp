/*
 * Converts the configuration image to and from the item text of a .dat file, and drives the open
 * and save dialogs. linhasDoArquivo fixes the order of the image's fields line by line, and both
 * the writer and the reader walk it. A field's place in the file is therefore its place in that
 * table, followed by the signalling bytes and the impulse width. Reading collects and checks every
 * item before any field of the image is assigned. The dialog functions resolve the chosen path
 * against the dialog's folder, report failures in a message box and record the folder only on
 * success.
 */
#include "mainwindow/configfile.h"

#include "app/itemfile.h"
#include "app/programstate.h"
#include "core/conv.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

using Campo = Valor ConfigImage::*;
using C = ConfigImage;

constexpr int kBytesSinalizacao = 127;   // gPrgSnz index 0 to 126

// Lines 1 to 20 of the file, without the header item that opens line 1.
const std::vector<std::vector<Campo>>& linhasDoArquivo()
{
    // Built once from 7 fixed lines, 3 lines of 20 loop steps, 6 short lines and 4 lines of 10
    // output fields: 20 lines and 137 fields. With the header item, 127 signalling lines and the
    // width line, that gives 266 items on 148 lines.
    static const std::vector<std::vector<Campo>> linhas = [] {
        std::vector<std::vector<Campo>> l = {
            {&C::gDecI, &C::gUnIpm, &C::gIpm, &C::gUnUpm, &C::gUpm, &C::gDecU, &C::gUsc},
            {&C::gCpEng, &C::gTRcnf, &C::gCdBdRt, &C::gEndInst, &C::gSpl},
            {&C::gIsc, &C::gUcl, &C::gTRhd},
            {&C::gDsp1Vr, &C::gDsp2Vr, &C::gDsp3Vr},
            {&C::gDsp1Md, &C::gDsp2Md, &C::gDsp3Md},
            {&C::gDsp1Tad, &C::gDsp2Tad, &C::gDsp3Tad},
            {&C::gTmpInt},
        };
        for (int d = 1; d <= 3; ++d) {
            std::vector<Campo> passos;
            for (int p = 1; p <= 20; ++p)
                passos.push_back(LoopDisplayTable::loopStepMember(d, p));
            l.push_back(passos);
        }
        l.push_back({&C::gLpNrEtp});
        l.push_back({&C::gSdAFt1, &C::gSdAFt2, &C::gSdAFt3});
        l.push_back({&C::gSdAOfs1, &C::gSdAOfs2, &C::gSdAOfs3});
        l.push_back({&C::gSdAVr1, &C::gSdAVr2, &C::gSdAVr3});
        l.push_back({&C::gRsFlh});
        l.push_back({&C::gIdmDsp});
        for (int s = 1; s <= 4; ++s) {
            std::vector<Campo> saida;
            for (int f = 0; f < 10; ++f)
                saida.push_back(DigOutCfg::digOutMember(s, DigOutField(f)));
            l.push_back(saida);
        }
        return l;
    }();
    return linhas;
}

// A signalling byte as read: empty is 0; a number, or a text holding one,
// rounded half to even, must lie in 0..255.
std::optional<char> byteSinalizacao(const Valor& v)
{
    if (v.isUnset())
        return char(0);
    std::optional<double> n;
    if (v.isNumber())
        n = v.toNumber();
    else
        n = itemfile::numberOf(v.toText());
    if (!n)
        return std::nullopt;
    // Half to even: 2.5 becomes 2 and 3.5 becomes 4, so 255.5 rounds to 256 and is refused.
    const long long b = conv::roundHalfEven(*n);
    if (b < 0 || b > 255)
        return std::nullopt;
    return char(b);
}

QString cabecalho() { return QString::fromLatin1(kCabecalhoCnf); }

void setErr(QString* err, const QString& why)
{
    if (err)
        *err = why;
}

// The folder the dialogs start in: the last configuration folder, or the
// start directory when there is none or it no longer exists.
QString pastaInicial(const ProgramState& st)
{
    const QString pasta = st.mDirArqCnf.toText();
    if (!pasta.isEmpty()) {
        // A relative mDirArqCnf is resolved against gDirInicial before the existence check.
        const QString abs = QDir(st.gDirInicial).absoluteFilePath(pasta);
        if (QFileInfo(abs).isDir())
            return QDir::cleanPath(abs);
    }
    return st.gDirInicial;
}

FileDialogSpec dialogo(const ProgramState& st, const QString& titulo, QWidget* parent)
{
    FileDialogSpec pedido;
    pedido.title = titulo;
    pedido.filter = filtroArquivoCnf();
    pedido.filterIndex = 2;
    pedido.initialDir = pastaInicial(st);
    pedido.parent = parent;
    return pedido;
}

void aviso(const QString& texto, const QString& titulo, QWidget* parent)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, titulo, parent);
}

const QString kArquivoInvalido = QStringLiteral("Arquivo invalido ");
const QString kAcessoNegado = QStringLiteral("Path/File acess error");
const QString kNaoEncontrado = QStringLiteral("File not found");

} // namespace

QString filtroArquivoCnf()
{
    return QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");
}

QByteArray configParaArquivo(const ProgramState& st, QString* err)
{
    const ConfigImage& img = st;
    ItemWriter w;
    const auto& linhas = linhasDoArquivo();
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        // The header item opens the first line, giving it 8 items instead of 7.
        if (i == 0)
            w.add(cabecalho());
        for (Campo c : linhas[i])
            w.add(img.*c);
        w.endLine();
    }
    for (int i = 0; i < kBytesSinalizacao; ++i)
        w.line({i < img.gPrgSnz.size() ? int(quint8(img.gPrgSnz.at(i))) : 0});
    w.line({img.gLrgImp});
    if (!w.ok()) {
        setErr(err, w.error());
        return QByteArray();
    }
    setErr(err, QString());
    return w.bytes();
}

bool configDeArquivo(const QByteArray& bytes, ProgramState& st, QString* err)
{
    ItemReader r(cp1252::decode(bytes));

    const std::optional<Valor> cab = r.next();
    // The header must match exactly; anything else, or an empty file, fails before any field is
    // read.
    if (!cab || !(*cab == cabecalho())) {
        setErr(err, QStringLiteral("the first item is not the header %1").arg(cabecalho()));
        return false;
    }

    // Everything is read and checked before the image changes.
    const auto& linhas = linhasDoArquivo();
    std::vector<Valor> valores;
    for (const auto& linha : linhas) {
        for (std::size_t k = 0; k < linha.size(); ++k) {
            std::optional<Valor> v = r.next();
            if (!v) {
                setErr(err, QStringLiteral("the file ends early"));
                return false;
            }
            // Values are kept flat in table order, the same order the assignment below walks, so
            // index n pairs each value with its field.
            valores.push_back(std::move(*v));
        }
    }
    QByteArray sinalizacao;
    for (int i = 0; i < kBytesSinalizacao; ++i) {
        const std::optional<Valor> v = r.next();
        if (!v) {
            setErr(err, QStringLiteral("the file ends early"));
            return false;
        }
        const std::optional<char> b = byteSinalizacao(*v);
        if (!b) {
            setErr(err, QStringLiteral("signalling byte %1 is not a number from 0 to 255").arg(i));
            return false;
        }
        sinalizacao.append(*b);
    }
    const std::optional<Valor> largura = r.next();
    if (!largura) {
        setErr(err, QStringLiteral("the file ends early"));
        return false;
    }

    ConfigImage& img = st;
    img.gCabArq = *cab;
    std::size_t n = 0;
    for (const auto& linha : linhas) {
        for (Campo c : linha)
            img.*c = valores[n++];
    }
    // Index 127 (and beyond) keeps its value.
    if (img.gPrgSnz.size() < kBytesSinalizacao)
        img.gPrgSnz.resize(kBytesSinalizacao);
    img.gPrgSnz.replace(0, kBytesSinalizacao, sinalizacao);
    img.gLrgImp = *largura;
    setErr(err, QString());
    return true;
}

void abrirArquivoCnf(ProgramState& st, QWidget* parent)
{
    const FileDialogSpec pedido = dialogo(st, QStringLiteral("Abrir"), parent);
    const std::optional<FileChoice> escolha = DialogService::instance().openFile(pedido);
    if (!escolha || escolha->path.isEmpty())
        return;
    // A relative choice is taken against the folder the dialog opened in.
    const QString caminho = QDir(pedido.initialDir).absoluteFilePath(escolha->path);

    FileError fe = FileError::None;
    // 1 << 20 is 1 MiB; a larger file is not read.
    constexpr qint64 kMaxBytes = 1 << 20;   // a few hundred items
    const std::optional<QByteArray> bytes = readFileBytes(caminho, &fe, kMaxBytes);
    if (!bytes) {
        if (fe == FileError::TooLarge)
            return;   // already said
        // A missing file gets its own message; every other read failure is reported as an access
        // error.
        aviso(messageNamingFile(fe == FileError::NotFound ? kNaoEncontrado : kAcessoNegado, caminho),
              QStringLiteral("Warning"), parent);
        return;
    }
    if (!configDeArquivo(*bytes, st)) {
        aviso(messageNamingFile(kArquivoInvalido, caminho), QStringLiteral("Aviso"), parent);
        return;
    }
    st.mDirArqCnf = QFileInfo(caminho).absolutePath();
}

void salvarArquivoCnf(ProgramState& st, QWidget* parent)
{
    const FileDialogSpec pedido = dialogo(st, QStringLiteral("Salvar Como"), parent);
    const std::optional<FileChoice> escolha = DialogService::instance().saveFile(pedido);
    if (!escolha || escolha->path.isEmpty())
        return;
    const QString caminho = QDir(pedido.initialDir).absoluteFilePath(escolha->path);

    QString motivo;
    const QByteArray dados = configParaArquivo(st, &motivo);
    // An empty result is how configParaArquivo signals failure, and its reason goes into the box
    // as it stands.
    if (dados.isEmpty()) {
        aviso(motivo, QStringLiteral("Warning"), parent);
        return;
    }
    if (!writeFileAtomic(caminho, dados, &motivo)) {
        // Why, as the system says it, then the file on the last line.
        aviso(messageNamingFile(motivo.isEmpty() ? kAcessoNegado : kAcessoNegado + QLatin1Char('\n') + motivo, caminho),
              QStringLiteral("Warning"), parent);
        return;
    }
    // Set only after the write succeeds, matching what the reader would store for this file.
    st.gCabArq = cabecalho();
    st.mDirArqCnf = QFileInfo(caminho).absolutePath();
}
