/*
 * Fits the meter's RS485 record codec to the record type of the shared serial screen, and fills
 * the profile that drives that screen. Only the baud, format and address codes pass between the
 * two record types.
 */
#include "pux96g3/config/frmpuxg3cnfsr.h"

#include "pux96g3/config/serialpux.h"

namespace {
SerialRoq300::Registro decodificar(const QByteArray& resposta)
{
    const SerialPux::Registro g = SerialPux::decodificar(resposta);
    // The two zero bytes of the 6-byte record are not carried into the shared record.
    return {g.baud, g.formato, g.endereco};
}

QByteArray escrita(int a, const SerialRoq300::Porta&, const SerialRoq300::Registro& r)
{
    SerialPux::Registro g;
    g.formato = r.formato;
    g.endereco = r.endereco;
    g.baud = r.baud;
    // Builds the function-70 write of the 6-byte record from the three codes of the shared record.
    return SerialPux::escrita(a, g);
}

PerfilSerial1K perfil()
{
    PerfilSerial1K p;
    p.nome = "frmPUXG3CnfSr";
    p.frameBaud = "Frame2";
    p.frameByte = "Frame3";
    p.bauds = {"4800", "9600", "19200", "38400"};   // codes 0..3
    p.primeiraOpcaoBaud = SerialPux::kPrimeiraOpcaoBaud;
    p.codigoPrimeiraOpcao = 0;
    p.esperaTimer = true;
    p.endereco = PerfilSerial1K::Endereco::UmNoRS232;   // the meter's one port: addresses 1..255
    p.bytes = SerialPux::kBytes;
    p.caixa = PerfilSerial1K::Caixa::Inteira;
    p.pausa = PerfilSerial1K::Pausa::Ticks;
    p.adotaEndereco = true;
    p.decodificar = decodificar;
    p.escrita = escrita;
    return p;
}
} // namespace

frmPUXG3CnfSr::frmPUXG3CnfSr(ProgramState& st) : TelaSerial1K(st, perfil())
{
    // The base builds the two option frames. Here they are only given the names the screen
    // exposes.
    Frame2 = frameBaud();
    Frame3 = frameByte();
}
