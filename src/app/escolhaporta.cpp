/*
 * Implements the helpers the port dialogs share: finding where a settings format sits in the fixed
 * list, a trial open and close of a port, and refusing a choice, which first marks the port as not
 * configured and then tells the user why.
 */
#include "app/escolhaporta.h"

#include "app/programstate.h"
#include "platform/dialogs.h"
#include "platform/serialport.h"

namespace EscolhaPorta {

int indiceFormato(const Valor& formato)
{
    for (int i = 0; i < int(kFormatosByte.size()); ++i)
        if (formato == kFormatosByte[std::size_t(i)])
            return i;
    return -1;
}

bool abre(int porta, const QString& parametros)
{
    auto port = PortFactory::make();
    if (port->open(porta, parametros) != PortError::None)
        return false;
    port->close();
    return true;
}

void recusar(ProgramState& st, QWidget* pai, const QString& texto)
{
    st.gPrtCnf = 0;
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Erro"), pai);
}

} // namespace EscolhaPorta
