// The designer's editor of a grid's Columns.
#pragma once

namespace designer {

// Binds the editor to TDBGrid.Columns (once, with the host's other editors).
void RegisterGridColumnsEditor();

}  // namespace designer
