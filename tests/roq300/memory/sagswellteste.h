#pragma once
// The fixture of the sag/swell reader tests: the simulated ROQ300 with its
// sag/swell memory (sim/roq300memoria.h), the Brazilian locale, the screen
// under test and what the tests look at (files, requests of sub-code 11).
#include "../roq300teste.h"

#include "platform/locale.h"
#include "roq300/memory/sagswelltela.h"
#include "sim/roq300memoria.h"

#include <QDir>
#include <QFile>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

template <class Tela>
class SagSwellTeste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        sag = Roq300Sim::memoriaSagSwell(inst());
    }
    Tela* abrirTela()
    {
        tela = abrir<Tela>();
        return tela;
    }
    QString caminho(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }
    QByteArray conteudo(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines of a text file, without their CR LF.
    QStringList linhas(const QString& p) const
    {
        QStringList l = QString::fromLatin1(conteudo(p)).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    void escrever(const QString& p, const QByteArray& b)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    // A copy of the text file `de` with value `valor` of line `linha` (from
    // 0) replaced by `texto`, written to `nome`.
    QString trocar(const QString& de, const char* nome, int linha, int valor, const QString& texto)
    {
        QStringList l = linhas(de);
        QStringList v = l[linha].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        v[valor] = texto;
        l[linha] = v.join(QLatin1Char(' '));
        escrever(caminho(nome), (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return caminho(nome);
    }
    // Requests with sub-code 11: (word address, count).
    std::vector<std::pair<int, int>> leituras()
    {
        std::vector<std::pair<int, int>> out;
        for (const QByteArray& f : ouvidosFn(65))
            if (f.size() == 9 && f[2] == 11)
                out.push_back({(std::uint8_t(f[3]) << 8) | std::uint8_t(f[4]), std::uint8_t(f[6])});
        return out;
    }
    // n records; word j of record k is 16 k + j.
    void registros(int n)
    {
        inst().sagSwell().clear();
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < 6; ++j)
                inst().sagSwell().push_back(std::uint16_t(k * 16 + j));
    }

    // "Ler Flash" of 45 numbered records, the pointer at `ponteiro`, into
    // the file `nome`; the path.
    QString lerFlash(int ponteiro, const char* nome)
    {
        registros(45);
        sag->ponteiro = ponteiro;
        abrirTela();
        inst().clearRecords();
        dlg->answerFile(caminho(nome), 2);
        EXPECT_EQ(tela->Command3_Click(), SagSwellTela::Fim::Feito);
        return caminho(nome);
    }

    // The listing of the simulator's two sags (220 V over 18543 counts: 9000
    // is 106.78, 15000 is 177.96; 5000 is 59.32, 16000 is 189.83), the
    // values followed by `unidade`.
    QString sagsDoSimulador(const QString& unidade) const
    {
        return "29/02/2000" + T + "10:00:00" + T + "000" + T + " Sag" + T + " 1" + T + "106,8" + unidade + T + T
               + "178,0" + unidade + T + T + "0,250 s\n" + "29/02/2000" + T + "12:00:00" + T + "000" + T + " Sag" + T
               + " 3" + T + "59,3" + unidade + T + T + "189,8" + unidade + T + T + "0,100 s\n";
    }
    QString entrada3DoSimulador() const
    {
        return "29/02/2000" + T + "11:00:00" + T + "000" + T + " DI " + T + " 3" + T + "2,000 s\n";
    }

    UserLocaleScope br{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    std::shared_ptr<Roq300Sim::SagSwellSim> sag;
    QPointer<Tela> tela;
    const QString T{QLatin1Char('\t')};
};
