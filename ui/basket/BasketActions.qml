import QtQuick 2.5
import "../Basket.js" as Store
import "../DbConnect.js" as DB

// The basket writes a screen makes, in one place: every change is followed by the header's
// basket count, so the count never lags behind the store.
QtObject {
    // The store's record of a catalogue product. A list model's row reads a missing price, weight
    // or volume as 0, so the catalogue's own record is taken when there is one: a product without
    // a price must not enter the basket priced at 0.
    function record(product) {
        DB.getDatabase(fileManager.dbName);
        var source = DB.getProduct(product.product_id) || product;
        return {
            product_id: source.product_id,
            title: source.title,
            measure: source.measure,
            price_value: source.price_value,
            weight: source.weight,
            volume: source.volume
        };
    }

    // True when the basket now holds the product as asked; false when the write failed.
    function put(product, quantity) {
        var written = Store.addToBasket(record(product), quantity);
        refreshCount();
        return written;
    }

    // The quantity the basket holds for the product (0: not in the basket).
    function quantityOf(productId) {
        return Number(Store.getFromBasket(productId)[productId]) || 0;
    }

    function remove(productId) {
        Store.deleteFromBasket(productId);
        refreshCount();
    }

    function refreshCount() {
        mainFrom.bQuantity = "(" + Store.getBasketQuantity() + ")";
    }

    // product id → quantity, for every product or only for `productId`.
    function contents(productId) {
        return Store.getFromBasket(productId);
    }
}
