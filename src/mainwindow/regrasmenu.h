#pragma once
// The main window's menu tree and the rules that show, hide, enable and check
// its items, as data: the menu definition, the instrument type table, the
// port rule and the access table. The main window (frmecnf.h) applies them.
//
// A cell of a rule table is one character:
//   'S' shown, 'H' hidden            (rows on the visible state)
//   'E' enabled, 'D' disabled        (rows on the enabled state)
//   '-' left as it was
//   'N' shown unless the type code is 388, else left as it was
//   'R' shown when the type code is 388, else left as it was
#include "core/valor.h"

#include <QString>
#include <QStringList>
#include <vector>

// One entry of the menu tree, in menu order. Level 0 is a top-level menu,
// level 1 an item of it, level 2 an item of a submenu (the level-1 entry
// before it). An entry followed by deeper entries is a submenu.
struct ItemMenu {
    const char* nome;      // the design name, also the objectName
    const char* legenda;   // the design caption (UTF-8)
    int nivel;
    bool oculto;           // hidden at design
    bool desabilitado;     // disabled at design
};
const std::vector<ItemMenu>& arvoreMenu();

// The state a rule row sets.
enum class Propriedade { Visivel, Habilitado };

// One fixed setting: item, property, value.
struct Ajuste {
    const char* item;
    Propriedade prop;
    bool valor;
};

// The instrument type codes that the type rules know, one per column of the
// type table.
struct TipoInstrumento {
    std::vector<Valor> codigos;   // the codes of the column (400 and 401 share one)
    const char* itemModelo;       // the model item that carries the check mark
    const char* modelo;           // the model text of the window title (UTF-8)
    bool comTitulo;               // the title begins with Msg017
};
const std::vector<TipoInstrumento>& tiposInstrumento();

// The column of the type table for a type code; -1 for another code.
int colunaTipo(const Valor& gTipoInstr);

// The twelve items of "Instrumento", in menu order, with the code each sets.
struct ItemModelo {
    const char* item;
    Valor codigo;
};
const std::vector<ItemModelo>& itensModelo();

// Common step of the type rules, for every code.
const std::vector<Ajuste>& passoComumTipo();

// One row of the type table: a cell per column of tiposInstrumento().
struct LinhaTipo {
    const char* item;
    Propriedade prop;
    const char* celulas;
};
const std::vector<LinhaTipo>& tabelaTipo();

// One row of the port rule: the cell with the port configured and without.
struct LinhaPorta {
    const char* item;
    Propriedade prop;
    char comPorta;
    char semPorta;
};
const std::vector<LinhaPorta>& tabelaPorta();

// The access steps: A belongs to the focus rules, B to the type rules.
enum class PassoAcesso { Ambos, SoFoco, SoTipo };

// The columns of the access table, in order; the last is kSemPalavra.
const QStringList& colunasAcesso();

// One row of the access table: a cell per column of colunasAcesso().
struct LinhaAcesso {
    const char* item;
    Propriedade prop;
    PassoAcesso passo;
    const char* celulas;
};
const std::vector<LinhaAcesso>& tabelaAcesso();
