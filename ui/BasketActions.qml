import QtQuick 2.5
import "Basket.js" as Store

// The basket writes a screen makes, in one place: every change is followed by the header's
// basket count, so the count never lags behind the store.
QtObject {
    // The store's record of a catalogue product.
    function record(product) {
        return {
            product_id: product.product_id,
            title: product.title,
            measure: product.measure,
            price_value: product.price_value,
            weight: product.weight,
            volume: product.volume
        };
    }

    function put(product, quantity) {
        Store.addToBasket(record(product), quantity);
        refreshCount();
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
