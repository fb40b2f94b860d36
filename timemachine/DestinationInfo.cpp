#include "app/HWAppDelegate.h"

std::optional<QVariantList> HWAppDelegate::getDestinationInfo()
{
    return std::nullopt;
}
