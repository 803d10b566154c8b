// Lighthouse (npm's, version of package-lock.json) on the page, in Debian's
// Chromium: the report of one run with the mobile profile (a mid-range phone,
// its network and processor slowed down as Lighthouse simulates them) or the
// desktop one. Used by tests/web/lighthouse_test.js and bench/web_bench.js.
'use strict';
const { findChromium } = require('./page_support');

// Lighthouse's report of `url` (lhr: categories, audits).
async function lighthouseReport(url, profile, categories) {
  const { default: lighthouse } = await import('lighthouse');
  const chromeLauncher = await import('chrome-launcher');
  const config = profile === 'desktop' ? (await import('lighthouse/core/config/desktop-config.js')).default : undefined;
  const flags = ['--headless=new', '--disable-gpu'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // root has no sandbox
  const chrome = await chromeLauncher.launch({ chromePath: findChromium(), chromeFlags: flags, logLevel: 'silent' });
  try {
    const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error',
                                           onlyCategories: categories }, config);
    return result.lhr;
  } finally {
    await chrome.kill();
  }
}

// The scores of a report, 0 to 100, by category.
function scoresOf(lhr) {
  const scores = {};
  for (const [name, category] of Object.entries(lhr.categories)) scores[name] = Math.round(category.score * 100);
  return scores;
}

// The audits that failed (a score under 1 among those scored), with their titles.
function failedAudits(lhr, category) {
  return lhr.categories[category].auditRefs.map((ref) => lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'informative'
            && audit.scoreDisplayMode !== 'manual' && audit.scoreDisplayMode !== 'notApplicable')
    .map((audit) => `${audit.id} (${audit.title}: ${audit.displayValue || audit.score})`);
}

module.exports = { lighthouseReport, scoresOf, failedAudits };
