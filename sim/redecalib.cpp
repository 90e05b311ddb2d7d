/*
 * Builds the members of a calibration-check network and feeds them calibrator readings. montar()
 * writes each member's type code and serial into the configuration memory where its model keeps
 * them, and sets its ratings registers. It also installs a fault hook that recomputes registers
 * 100..129 from the shared Entrada whenever a function-3 frame touches them. That hook always
 * returns nullopt, so it never alters the reply and acts only through the registers it writes.
 * redePadrao() supplies the defaults, montarRede() places them on a bus, and lerEntradaPadrao()
 * updates Entrada from standard input.
 */
#include "sim/redecalib.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>

namespace RedeCalibracao {

namespace {
// Keeps the low 16 bits, so -1 becomes 0xFFFF and -16384 becomes 0xC000.
std::uint16_t w(int v)
{
    return std::uint16_t(v & 0xFFFF);
}

bool classico(int tipo)
{
    switch (tipo) {
    case 385: case 386: case 387: case 390: case 391: case 392: case 400: case 401:
        return true;
    default:
        return false;
    }
}

QByteArray palavras(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v) {
        b.append(char((x >> 8) & 0xFF));
        b.append(char(x & 0xFF));
    }
    return b;
}
} // namespace

std::optional<Calibrador> lerLinha(const QString& linha)
{
    // Splits on any run of blanks, commas or semicolons, so "220, 5;0 60" yields four fields. A
    // line with another field count, or with any field that is not a number, gives nullopt.
    const QStringList p = linha.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    if (p.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = p[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return Calibrador{v[0], v[1], v[2], v[3]};
}

// Example: 220 V against a 220 V nominal with gain 1.0002 gives round(16387.28) = 16387. The
// result is clamped to the signed 16-bit range, and a zero nominal gives 0.
int contagem(double valor, double nominal, double ganho)
{
    if (nominal == 0)
        return 0;
    const double c = std::round(valor * ganho / nominal * 16384.0);
    return int(qBound(-32768.0, c, 32767.0));
}

void montar(SimInstrument& inst, const Instrumento& d, std::shared_ptr<Entrada> entrada)
{
    // The default -2 means the model's own type. Any other value is stored as given, and -1 is
    // stored as the bytes FF FF.
    const int codigo = d.codigoTipo == -2 ? d.tipo : d.codigoTipo;
    const QByteArray tipo = palavras({codigo});
    if (classico(d.tipo)) {
        inst.setEeprom(77, tipo);
        // For classic models these are two words followed by one byte, five bytes in all.
        QByteArray s = palavras({d.numero, d.ano});
        s.append(char(d.mes));
        inst.setEeprom(84, s);
    } else {
        inst.setEeprom(58, tipo);
        const QByteArray s = palavras({d.numero, d.mes, d.ano});
        // Type 407 keeps its serial at 52 and has no register 1 written here. The other
        // non-classic models take register 1 from registro1 and put the serial at 48 when it is
        // below 10, otherwise at 52.
        if (d.tipo == 407) {
            inst.setEeprom(52, s);
        } else {
            inst.setReg(1, w(d.registro1));
            inst.setEeprom(d.registro1 < 10 ? 48 : 52, s);
        }
    }
    // Ratings and scale: 79 in volts; 80..88 the classic scale (nominal,
    // decimals, unit exponent of current, voltage and power).
    const double iNom = d.INominal / std::pow(10.0, d.IDecimais);
    for (int r = 77; r <= 151; ++r)
        inst.setReg(r, 0);
    inst.setReg(79, w(d.UNominal));
    inst.setRegs(80, {w(d.INominal), w(d.IDecimais), 0, w(d.UNominal * 10), 1, 0,
                      w(int(std::lround(d.UNominal * iNom))), 0, 0, 3});
    inst.setReg(94, 1);
    inst.setReg(97, 1);
    if (d.silencioso) {
        SimFaults f;
        f.silent = true;
        inst.setFaults(f);
    }

    // The generator is held through a shared_ptr, so the copy captured by the hook keeps one
    // sequence that advances across reads. The fixed seed makes that sequence repeat from run to
    // run.
    auto gerador = std::make_shared<std::mt19937>(d.semente);
    const double uNom = d.UNominal;
    inst.setFaultHook([&inst, d, entrada, gerador, uNom, iNom](const QByteArray& frame) -> std::optional<SimFaults> {
        const int fn = frame.size() > 1 ? std::uint8_t(frame[1]) : 0;
        const int inicio = frame.size() > 3 ? (std::uint8_t(frame[2]) << 8) | std::uint8_t(frame[3]) : 0;
        const int n = frame.size() > 5 ? (std::uint8_t(frame[4]) << 8) | std::uint8_t(frame[5]) : 0;
        // Only function-3 reads that cover part of 100..129 (start ≤ 129 and end past 100) refresh
        // the values, and only when an Entrada was given.
        if (fn != 3 || inicio > 129 || inicio + n <= 100 || !entrada)
            return std::nullopt;
        const Calibrador c = entrada->get();
        // The noise is uniform in [-ruido, ruido], added to the count and then clamped again.
        std::uniform_int_distribution<int> ruido(-d.ruido, d.ruido);
        auto conta = [&](double valor, double nominal) {
            return w(qBound(-32768, contagem(valor, nominal, d.ganho) + ruido(*gerador), 32767));
        };
        const double teta = c.Ang * M_PI / 180;
        // The sign of q makes a positive angle read as negative reactive power. Example: U 220, I
        // 5, Ang 0 gives p = 1100, which is the nominal, so about 16384 counts.
        const double p = c.U * c.I * std::cos(teta);
        const double q = -(c.U * c.I * std::sin(teta));
        const double pNom = uNom * iNom;
        for (int r = 100; r <= 102; ++r)
            inst.setReg(r, conta(c.U, uNom));
        // Line voltages are counted against the line nominal, so they read the same ratio as the
        // phase voltages.
        for (int r = 103; r <= 105; ++r)
            inst.setReg(r, conta(c.U * 1.73205, uNom * 1.73205));
        for (int r = 106; r <= 108; ++r)
            inst.setReg(r, conta(c.I, iNom));
        inst.setReg(109, 0);
        for (int r = 110; r <= 113; ++r)
            inst.setReg(r, conta(p, pNom));   // the total counts against 3 x the nominal
        for (int r = 114; r <= 117; ++r)
            inst.setReg(r, conta(q, pNom));
        for (int r = 118; r <= 121; ++r)
            inst.setReg(r, conta(c.U * c.I, pNom));
        // The power factor is counted against 1, so cos 0 reads 16384 × gain.
        for (int r = 122; r <= 125; ++r)
            inst.setReg(r, conta(std::cos(teta), 1));
        // The frequency is counted against 100 Hz: 60 Hz gives round(9830.4) = 9830 at gain 1.
        inst.setReg(126, conta(c.F, 100));
        for (int r = 127; r <= 129; ++r)
            inst.setReg(r, 0);
        return std::nullopt;
    });
}

std::vector<Instrumento> redePadrao(int n)
{
    static const int kTipos[] = {390, 388, 391, 403, 392, 407, 385, 386, 387, 400, 401, 390};
    static const double kGanhos[] = {1.0002, 0.9997, 1.0004, 0.9995, 1.0001, 1.0003,
                                     0.9998, 1.0005, 0.9996, 1.0002, 0.9999, 1.0004};
    std::vector<Instrumento> rede;
    // n is clamped to 0..12, the length of both tables. registro1 alternates 3 (serial at 48) and
    // 12 (serial at 52) by index.
    for (int i = 0; i < qBound(0, n, 12); ++i) {
        Instrumento d;
        d.tipo = kTipos[i];
        d.numero = 101 + i;
        d.mes = 1 + i;
        d.ano = 2011 + i;
        d.registro1 = i % 2 == 0 ? 3 : 12;
        d.ganho = kGanhos[i];
        d.semente = unsigned(7 + i);
        rede.push_back(d);
    }
    return rede;
}

} // namespace RedeCalibracao

#include "sim/bus.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace RedeCalibracao {

std::shared_ptr<Entrada> montarRede(SimBus& bus, int n, const std::vector<int>& silenciosos,
                                    const std::vector<std::pair<int, int>>& codigos)
{
    auto entrada = std::make_shared<Entrada>();
    int endereco = 1;
    // Addresses run from 1 in table order. Membership in silenciosos is tested by address, and
    // when several codigos pairs name the same address, the last one wins.
    for (Instrumento d : redePadrao(n)) {
        d.silencioso = std::find(silenciosos.begin(), silenciosos.end(), endereco) != silenciosos.end();
        for (const auto& [a, c] : codigos)
            if (a == endereco)
                d.codigoTipo = c;
        montar(bus.add(std::uint8_t(endereco)), d, entrada);
        ++endereco;
    }
    return entrada;
}

void lerEntradaPadrao(std::shared_ptr<Entrada> entrada)
{
    // The detached thread holds its own copy of the shared_ptr, so the Entrada outlives every
    // caller's copy. The thread ends only at the end of standard input.
    std::thread([entrada] {
        std::string linha;
        while (std::getline(std::cin, linha))
            if (const auto c = lerLinha(QString::fromStdString(linha))) {
                entrada->set(*c);
                // Says when the instruments read the new outputs.
                std::printf("calibrator %g %g %g %g\n", c->U, c->I, c->Ang, c->F);
                std::fflush(stdout);
            }
    }).detach();
}

} // namespace RedeCalibracao
