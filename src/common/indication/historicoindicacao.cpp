/*
 * Builds and writes the indication history. cabecalho and valores walk the same groups in the same
 * order, with the same column count per group, so each row's fields line up under the header.
 * LogIndicacao owns the file, stamps each row with the time last given to inicioLinha, and closes
 * the file on the first failed write. The calls for one log run iniciar, then inicioLinha and
 * linha once per poll, then fechar.
 */
#include "common/indication/historicoindicacao.h"

#include "core/valor.h"
#include "platform/dialogs.h"

namespace {
bool um(const Valor& v)
{
    // An unset flag, or any value other than 1, leaves its group out.
    return !v.isUnset() && v.toNumber() == 1;
}
} // namespace

namespace HistoricoIndicacao {

QStringList cabecalho(const LogVarFlags& f, const EscalaTela& e)
{
    QStringList c;
    // Once a scale read has set mUnI to " k", this reads " kA", so the first column is " I1  kA".
    const QString iA = e.mUnI + QStringLiteral("A");
    if (um(f.gHstI))
        c << QStringLiteral(" I1 ") + iA << QStringLiteral(" I2 ") + iA << QStringLiteral(" I3 ") + iA
          << QStringLiteral(" IN ") + iA << QStringLiteral(" I1 Deg") << QStringLiteral(" I2 Deg ")
          << QStringLiteral("  I3 Deg ") << QStringLiteral(" THDI1 %") << QStringLiteral(" THDI2 % ")
          << QStringLiteral("  THDI3 % ");
    if (um(f.gHstU))
        c << QStringLiteral(" U1N ") + e.mUnU << QStringLiteral(" U2N ") + e.mUnU << QStringLiteral(" U3N ") + e.mUnU
          << QStringLiteral(" U1 Deg") << QStringLiteral(" U2 Deg ") << QStringLiteral("  U3 Deg ")
          << QStringLiteral(" THDU1 %") << QStringLiteral(" THDU2 % ") << QStringLiteral("  THDU3 % ");
    if (um(f.gHstUL))
        c << QStringLiteral(" U12 ") + e.mUnU << QStringLiteral(" U23 ") + e.mUnU << QStringLiteral(" U31 ") + e.mUnU;
    const QString p = e.mUnP;
    if (um(f.gHstS))
        c << QStringLiteral(" S1 ") + p << QStringLiteral(" S2 ") + p << QStringLiteral(" S3 ") + p
          << QStringLiteral(" St ") + p;
    if (um(f.gHstP))
        c << QStringLiteral(" P1 ") + p << QStringLiteral(" P2 ") + p << QStringLiteral(" P3 ") + p
          << QStringLiteral(" Pt ") + p;
    // The Q group has twelve columns. valores fills them with four Q values and eight empty
    // fields.
    if (um(f.gHstQ))
        for (const char* n : {" Q1 ", " Q2 ", " Q3 ", " Qt ", " Qfd1 ", " Qfd2 ", " Qfd3 ", " Qfdt ", " H1 ", " H2 ",
                              " H3 ", " Ht "})
            c << QString::fromLatin1(n) + p;
    if (um(f.gHstFP))
        for (const char* n : {" FP1 ", " FP2 ", " FP3 ", " FPt ", " Df1 ", " Df2 ", " Df3 ", " Dft "})
            c << QString::fromLatin1(n);
    if (um(f.gHstFrq))
        c << QStringLiteral(" f [Hz] ");
    return c;
}

QStringList valores(const LogVarFlags& f, const std::function<QString(const QString&, int)>& valor)
{
    QStringList c;
    // Appends valor(nome, 1..n) in phase order. IModulo's n of 4 fills the IN column as its fourth
    // value.
    auto fases = [&](const char* nome, int n) {
        for (int k = 1; k <= n; ++k)
            c << valor(QString::fromLatin1(nome), k);
    };
    if (um(f.gHstI)) {
        fases("IModulo", 4);
        fases("Angulo_I", 3);
        fases("ITHD", 3);
    }
    if (um(f.gHstU)) {
        fases("UModulo", 3);
        fases("Angulo_U", 3);
        fases("UTHD", 3);
    }
    if (um(f.gHstUL))
        fases("UlModulo", 3);
    if (um(f.gHstS))
        fases("SModulo", 4);
    if (um(f.gHstP))
        fases("PModulo", 4);
    if (um(f.gHstQ)) {
        fases("QModulo", 4);
        // The Qfd and H columns carry no quantity.
        for (int k = 0; k < 8; ++k)
            c << QString();
    }
    if (um(f.gHstFP)) {
        fases("FPModulo", 4);
        fases("Angulo", 4);
    }
    if (um(f.gHstFrq))
        c << valor(QStringLiteral("Frequencia"), 1);
    return c;
}

} // namespace HistoricoIndicacao

bool LogIndicacao::iniciar(QWidget* pai, const LogVarFlags& f, const EscalaTela& e)
{
    // A log already running is kept: no dialog is shown and the result is true.
    if (ativo())
        return true;
    FileDialogSpec dialogo;
    dialogo.filter = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv");
    dialogo.filterIndex = 2;
    dialogo.parent = pai;
    const auto escolha = DialogService::instance().saveFile(dialogo);
    // A cancelled dialog or an empty path changes nothing, and no file is made.
    if (!escolha || escolha->path.isEmpty())
        return false;
    const QString caminho = escolha->path;
    // The polls go on while the box is open; the file is made, and the log
    // runs, only after it, so the header is line 1 and no row precedes it.
    DialogService::instance().msgBox(caminho, MsgButtons::OK, MsgIcon::None, DialogService::programTitle(), pai);
    if (!arq_.criar(caminho)) {
        falhou(pai, caminho);
        return false;
    }
    // The groups are stored before the header write. If that write fails, falhou closes the file,
    // ativo() turns false and no row is ever written with these groups.
    grupos_ = f;
    if (!arq_.campos(QStringList{QStringLiteral("Data"), QStringLiteral("Hora")} + HistoricoIndicacao::cabecalho(f, e))) {
        falhou(pai, caminho);
        return false;
    }
    return true;
}

bool LogIndicacao::linha(QWidget* pai, const QStringList& valores)
{
    // With no log running, nothing is written and no message is shown.
    if (!ativo())
        return false;
    const QStringList c = QStringList{IndicationHistoryFile::textoData(quando_.date()),
                                      IndicationHistoryFile::textoHora(quando_.time())}
                          + valores;
    // The whole row goes in one write, date and time first. Both come from whatever inicioLinha
    // last set.
    if (!arq_.texto(QStringLiteral("\r\n") + arq_.textoCampos(c))) {
        falhou(pai, arq_.caminho());
        return false;
    }
    return true;
}

void LogIndicacao::falhou(QWidget* pai, const QString& caminho)
{
    // Closing first makes ativo() false before the message box opens, so the log has already ended
    // while the box is up.
    arq_.fechar();
    DialogService::instance().msgBox(QStringLiteral("Não foi possível gravar o histórico em ") + caminho,
                                     MsgButtons::OK, MsgIcon::Exclamation, DialogService::programTitle(), pai);
}
