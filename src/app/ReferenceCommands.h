// The main window's reference commands: the catalogues of both levels, organizations, territories,
// vaccine types and drugs, each opening its window on the session's data module. The windows of
// other rooms that a reference window opens (work places, the immunization reference) are handed
// to it from here.
#pragma once

#include <functional>

class QWidget;

namespace data {
class TdmS;
}
namespace forms {
class Ui;
}

namespace app {

class TfmMain;

// `module` gives the session's data module, or nullptr after telling the user there is none.
void wireReferenceCommands(TfmMain& main, forms::Ui& ui, std::function<data::TdmS*()> module);

} // namespace app
