.pragma library

// The rows of the comparison screen, built from the products on show: the card's lines (price,
// unit, package, weight), then every characteristic any of the products has, grouped and ordered
// as the product card groups them. A row "differs" when the products do not all show the same.

function text(value) {
    return value === undefined || value === null ? "" : String(value);
}

// A number in its plain form, as the card writes it ("0.115", not "0,115000").
function plain(value) {
    if (value === undefined || value === null || value === "")
        return "";
    var n = Number(value);
    return isNaN(n) ? String(value) : String(Number(n.toPrecision(12)));
}

function differs(values) {
    for (var i = 1; i < values.length; ++i)
        if (values[i] !== values[0])
            return true;
    return false;
}

function valueRow(key, title, values) {
    return { kind: "value", key: key, title: title, values: values, differs: values.length > 1 && differs(values) };
}

// products: the catalogue records (undefined for a product the catalogue no longer has);
// specs: per product, the grouped characteristics [{ group: id, items: [{ spec_id, title, value }] }];
// groups: spec group id → { title, sort_order }. `price` turns a price_value into its text.
function build(products, specs, groups, price) {
    var rows = [];
    function each(read) {
        return products.map(function (p) { return p ? read(p) : ""; });
    }
    rows.push(valueRow("price", "Цена, Р", each(function (p) { return price(p.price_value); })));
    rows.push(valueRow("unit", "Единица измерения", each(function (p) {
        return (plain(p.measure_rate) + " " + text(p.measure)).trim();
    })));
    rows.push(valueRow("package", "Упаковочная норма", each(function (p) {
        return (plain(p.package_quantity) + " " + text(p.measure)).trim();
    })));
    rows.push(valueRow("weight", "Вес, кг", each(function (p) { return plain(p.weight); })));

    // Groups in the card's order; characteristics in the order the products first show them.
    var groupOrder = [];
    var byGroup = {};
    for (var i = 0; i < specs.length; ++i) {
        var entries = specs[i] || [];
        for (var g = 0; g < entries.length; ++g) {
            var entry = entries[g];
            if (!entry)
                continue;
            var groupKey = String(entry.group);
            if (!byGroup[groupKey]) {
                byGroup[groupKey] = { order: [], values: {}, titles: {} };
                groupOrder.push(groupKey);
            }
            var block = byGroup[groupKey];
            for (var k = 0; k < entry.items.length; ++k) {
                var item = entry.items[k];
                var specKey = String(item.spec_id);
                if (!block.values[specKey]) {
                    block.values[specKey] = products.map(function () { return []; });
                    block.titles[specKey] = text(item.title);
                    block.order.push(specKey);
                }
                var list = block.values[specKey][i];
                var value = text(item.value);
                if (list.indexOf(value) < 0)
                    list.push(value);
            }
        }
    }
    groupOrder.sort(function (a, b) {
        var sa = groups[a] ? Number(groups[a].sort_order) : 0;
        var sb = groups[b] ? Number(groups[b].sort_order) : 0;
        return sa !== sb ? sa - sb : Number(a) - Number(b);
    });
    for (var n = 0; n < groupOrder.length; ++n) {
        var key = groupOrder[n];
        var groupBlock = byGroup[key];
        rows.push({ kind: "group", key: "group" + key, title: groups[key] ? text(groups[key].title) : "",
                    values: [], differs: false });
        for (var s = 0; s < groupBlock.order.length; ++s) {
            var spec = groupBlock.order[s];
            rows.push(valueRow("spec" + spec, groupBlock.titles[spec],
                               groupBlock.values[spec].map(function (v) { return v.join(", "); })));
        }
    }
    return rows;
}
