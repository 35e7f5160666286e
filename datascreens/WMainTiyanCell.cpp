/*
 * Makes a plain default-style table cell under the given reuse identifier and adds nothing to it.
 */
#include "datascreens/WMainTiyanCell.h"

WMainTiyanCell::WMainTiyanCell(std::string reuse_identifier)
    : lx::TableViewCell(lx::TableViewCellStyle::Default, std::move(reuse_identifier)) {}
