#include "basketexport.h"

BasketExport::Result BasketExport::exportBasket() {
    return Result::NoBasket;
}
