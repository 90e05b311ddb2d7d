#include "mainwindow/settingsfile.h"

#include "app/itemfile.h"
#include "app/programstate.h"
#include "modem/modemlink.h"   // the main link's time-out bounds
#include "core/conv.h"
#include "platform/textfile.h"

#include <QDir>

#include <array>

namespace {

// The fields of the settings file, in file order.
template <class Estado>   // ProgramState or const ProgramState
auto campos(Estado& st) -> std::array<decltype(&st.gIdioma), 14>
{
    return {&st.gIdioma,   &st.gPorta,  &st.gEndereco, &st.gBdRt,     &st.gFmtByt,
            &st.gTpCmn,    &st.mDirArqCnf, &st.gTipoInstr, &st.gMdmInStr, &st.gMdmFone,
            &st.gMdmCmd,   &st.gMdmStrIni, &st.gTmrOut, &st.gMdmCnx};
}

// Items 2 and 3: a number that fits a 16-bit signed integer, or empty (0).
std::optional<Valor> inteiro16(const Valor& v)
{
    if (v.isUnset())
        return Valor(0);
    if (!v.isNumber())
        return std::nullopt;
    const long long n = conv::roundHalfEven(v.toNumber());
    if (n < -32768 || n > 32767)
        return std::nullopt;
    return Valor(int(n));
}

void pastaPadrao(ProgramState& st)
{
    if (st.mDirArqCnf.isEmpty())
        st.mDirArqCnf = st.gDirInicial;
}

} // namespace

QString caminhoQuepZQ(const ProgramState& st)
{
    return QDir(st.gDirInicial).filePath(QString::fromLatin1(kArquivoQuepZQ));
}

void lerQuepZQ(ProgramState& st)
{
    st.gPrgSnz = QByteArray(128, '\0');
    st.gEndereco = 0;   // an address that is not read is 0

    auto falha = [&st](bool pastaInicial) {
        if (pastaInicial)
            st.mDirArqCnf = st.gDirInicial;
        else
            pastaPadrao(st);
        st.gIdioma = 3;
        st.gPorta = 2;
    };

    FileError fe = FileError::None;
    constexpr qint64 kMaxBytes = 64 * 1024;   // fourteen items
    const auto texto = readTextFile(caminhoQuepZQ(st), &fe, kMaxBytes);
    if (!texto) {
        falha(fe == FileError::NotFound);
        return;
    }

    ItemReader leitor(*texto);
    const auto destino = campos(st);
    for (std::size_t i = 0; i < destino.size(); ++i) {
        std::optional<Valor> v = leitor.next();
        if (!v) {
            falha(true);   // the file ends before the 14th item
            return;
        }
        if (i == 1 || i == 2) {
            v = inteiro16(*v);
            if (!v) {
                falha(false);
                return;
            }
        }
        if (destino[i] == &st.gTmrOut)
            v = limitarTmrOut(*v);
        *destino[i] = *v;
    }
    pastaPadrao(st);
}

bool gravarQuepZQ(const ProgramState& st, QString* err)
{
    // An item that cannot be written (a number that is not finite) is written
    // empty: it never costs the others.
    ItemWriter w;
    for (const Valor* v : campos(st))
        w.add(itemfile::writable(*v) ? *v : Valor());
    w.endLine();
    return w.save(caminhoQuepZQ(st), err);
}
