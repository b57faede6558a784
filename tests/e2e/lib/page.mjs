// What the end-to-end files do on the page as a person would: follow a
// sidebar link, press a button (brought into view first), read a text,
// find a dialog's field by its label, wait for a page's title, switch the
// theme, and keep a screenshot in tests/e2e/screenshots.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { By } from 'selenium-webdriver';

import { waitForPaint } from './app.mjs';

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), '..', 'screenshots');

/** The text of the first element matching `css`, or null. */
export const text = (driver, css) => driver.executeScript((css) => document.querySelector(css)?.textContent ?? null, css);

export const clickLink = (driver, label) => driver.findElement(By.xpath(`//nav[@class='sidebar']//a[span='${label}']`)).click();

// WebKitWebDriver refuses clicks on elements below the fold: bring them into view first.
export async function press(driver, element) {
  await driver.executeScript((el) => el.scrollIntoView({ block: 'center' }), element);
  await element.click();
}

// Clicks what the page shows once its answer has come, as a person waits
// for it: lists and dialogs are drawn after a command answers, a closing
// dialog or a toast may cover them for a moment, and a list drawn anew
// replaces the element found just before.
export async function clickWhenShown(driver, locator) {
  const passing = ['NoSuchElementError', 'ElementClickInterceptedError', 'StaleElementReferenceError',
    'ElementNotInteractableError'];
  await driver.wait(async () => {
    try {
      await press(driver, await driver.findElement(locator));
      return true;
    } catch (e) {
      if (passing.includes(e.name)) return false;
      throw e;
    }
  }, 10000, `${locator} never clickable`);
}

/** Presses the button labelled `label`, within the XPath `scope` if given. */
export const clickButton = async (driver, label, scope = '') =>
  press(driver, await driver.findElement(By.xpath(`${scope}//button[normalize-space(.)='${label}']`)));

/** The control of the open dialog's field labelled `label`. */
export const field = (driver, label) =>
  driver.findElement(By.xpath(`//div[contains(@class,'modal')]//div[@class='form-group'][label='${label}']/*[2]`));

export async function waitTitle(driver, title) {
  await driver.wait(async () => (await text(driver, 'main.main-content .page-header h2')) === title, 10000, `page ${title}`);
}

/** Switches to the dark theme (`dark` true) or the light one, through the header's button. */
export async function setTheme(driver, dark) {
  const isDark = await driver.executeScript(() => document.body.classList.contains('dark-mode'));
  if (isDark !== dark) await driver.findElement(By.css(`button[title="${dark ? 'Mode sombre' : 'Mode clair'}"]`)).click();
  await waitForPaint(driver);
}

/** Writes tests/e2e/screenshots/<name>.png once the page has painted. */
export async function screenshot(driver, name, pauseMs = 800) {
  await sleep(pauseMs);
  await waitForPaint(driver);
  mkdirSync(SCREENSHOTS, { recursive: true });
  writeFileSync(join(SCREENSHOTS, `${name}.png`), await driver.takeScreenshot(), 'base64');
}
