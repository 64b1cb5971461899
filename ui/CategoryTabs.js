// Fills the main form's description, characteristics and designations tabs for a category.
// Imported by the group screens; it reaches the main form's panels through the importing
// document's context. `styled` puts the designation style rules in front of the designation HTML.
.import "Format.js" as Format

function show(cat, styled) {
    if (cat.description) {
        descriptionTab.visible = true;
        descriptionText.text = cat.description;
        description.title = cat.title;
    } else {
        descriptionTab.visible = false;
    }
    if (cat.characteristics) {
        characteristicsTab.visible = true;
        characteristicsText.text = cat.characteristics;
        characteristics.title = cat.title;
    } else {
        characteristicsTab.visible = false;
    }
    if (cat.designation) {
        designationsTab.visible = true;
        designationsText.loadHtml(styled ? Format.designationHtml(cat.designation)
                                         : Format.plainDesignationHtml(cat.designation));
        designations.title = cat.title;
    } else {
        designationsTab.visible = false;
    }
}

// Marks one catalogue screen as the active one.
function activate(screen) {
    mainCategories.isActive = screen === mainCategories;
    funcCategoris.isActive = screen === funcCategoris;
    prodCategoris.isActive = screen === prodCategoris;
    productPage.isActive = screen === productPage;
}
