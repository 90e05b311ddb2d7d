#pragma once
// The one shared record of the program: created before the main window and
// reachable from every screen. There are no other shared objects.
#include "app/calibreport.h"
#include "app/configimage.h"
#include "app/indscale.h"
#include "app/logvarflags.h"
#include "app/scaleset.h"
#include "core/conv.h"
#include "core/valor.h"
#include "link/linkstate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <climits>

class Screen;

// The 14 items of the settings file, in file order (gTmrOut lives with the main
// window link, which uses it).
struct ProgramSettings {
    Valor gIdioma;      // 1 Portuguese, 2 German, 3 English, 4 Spanish, 5 fifth column
    Valor gPorta;       // COM port number
    Valor gEndereco;    // instrument address, first byte of every request
    Valor gBdRt;        // baud rate
    Valor gFmtByt;      // byte format "n,8,2", "e,8,1", "o,8,1" or "n,8,1"
    Valor gTpCmn;       // link type 232 or 485; unset = not chosen
    Valor mDirArqCnf;   // last folder of the configuration-file dialogs
    Valor gTipoInstr;   // instrument type code, or the text "JEB"
    Valor gMdmInStr;    // modem: send the initialisation string (1) or not (0)
    Valor gMdmFone;     // modem: telephone number
    Valor gMdmCmd;      // modem: dial command
    Valor gMdmStrIni;   // modem: initialisation string
    // item 13, gTmrOut, is in MainLinkState
    Valor gMdmCnx;      // 0 modem (dial first), 1 direct
};

struct AppState {
    int gTrdOk = 0;         // 0: the next focus of the main window re-captions the menus
    Valor gSenha;           // the access word typed in the access dialog
    QString gDirInicial;    // the start directory, recorded once at start-up
};

struct MenuSelectors {
    Valor gNrSerial;   // RS485 port 1..3 of the serial screens
    Valor gModoDwl;    // download-file screen: 1 create, 2 send
};

struct ProgramState : LinkShared, ProgramSettings, AppState, MenuSelectors, ConfigImage, LogVarFlags, LogSettings,
                      ScaleSet, IndScale, CalibReport {
    // Sign format of the word readers (register 94): 1 two's complement, any
    // other value sign-magnitude. Belongs with IndScale; the scale reads set it.
    Valor gFmtSnl;
    // The KAV SA waveform screen's scale of the run's last good read: volts or
    // amperes per sample count and the unit prefixes; unset before the first.
    Valor FtOndaU, FtOndaI, PrfU, PrfI;

    // Translated texts by key (Msg001.., Msg010..Msg218).
    QHash<QString, QString> textos;
    QString texto(const QString& key) const { return textos.value(key); }

    // The main window, which screens disable while they are open.
    QPointer<QWidget> janelaPrincipal;
    // Loaded screens by class name: one copy of each.
    QHash<QString, QPointer<Screen>> telas;
    // Screens whose close is under way (their last steps still to run), in
    // the order their closes began; a copy chosen meanwhile is in telas.
    QList<QPointer<Screen>> telasFechando;
    // How many screens keep the main window disabled now.
    int retencoesPrincipal = 0;

    // The shared instrument address, rounded as it is shown. One beyond an
    // int is held at the int's bounds, never wrapped: it stays no
    // instrument's address (only 1..255 goes on the line, byteEndereco).
    int endereco() const
    {
        return int(conv::inteiroLimitado(gEndereco.toNumber(), INT_MIN, INT_MAX, conv::Arredonda::MeioPar));
    }
    // The port number for opening.
    int porta() const { return int(gPorta.toInt()); }
};
