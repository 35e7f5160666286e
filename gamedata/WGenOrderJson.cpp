#include "gamedata/WGenOrderJson.h"

#include "platform/foundation/OrderedJsonWriter.h"

void WGenOrderJson::add_object_key(const std::optional<nlohmann::json>& value,
                                   const std::optional<std::string>& key) {
    if (!key || !value)
        return;
    // A plain json value keeps its objects in sorted maps, so converting it sorts every nested
    // object's keys, while dic_data itself keeps the order of addition.
    dic_data[*key] = nlohmann::ordered_json(*value);
}

std::string WGenOrderJson::gen_order_json() const {
    return lx::OrderedJsonWriter::write(dic_data);
}
